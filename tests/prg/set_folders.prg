// SET DEFAULT TO and SET PATH TO take the folders as the program writes them: bare text (a
// search list separated by ";" or ","), a string, an (expression) or a macro; with nothing
// after TO the setting is cleared. The files made and found follow the settings, in folders
// whose names hold blanks too.
PROCEDURE Main
   LOCAL cDir := "otros"
   PRIVATE cMacro := "datos"
   DirMake("datos")
   DirMake("otros")
   SET DEFAULT TO datos
   ? "default:", Set(7)
   MemoWrit("nota.txt", "en datos")
   SET DEFAULT TO
   ? "cleared: [" + Set(7) + "]", File("nota.txt"), File("datos/nota.txt")
   SET PATH TO otros;datos   // a comment after the list
   ? "path:", Set(6), File("nota.txt"), MemoRead("nota.txt")
   SET PATH TO otros, datos && another comment
   ? "path with a comma:", Set(6)
   SET PATH TO
   ? "path cleared: [" + Set(6) + "]", File("nota.txt")
   SET DEFAULT TO (cDir)
   ? "expression:", Set(7)
   SET DEFAULT TO &cMacro
   ? "macro:", Set(7), MemoRead("nota.txt")
   set default to "otros"
   ? "string:", Set(7)
   DirMake("mis datos")
   SET DEFAULT TO mis datos
   MemoWrit("carta.txt", "con blancos")
   ? "a folder with a blank: [" + Set(7) + "]"
   SET DEFAULT TO
   ? File("mis datos/carta.txt"), File("mis/carta.txt")
RETURN
