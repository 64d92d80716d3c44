// ? and ?? on standard output: values separated by one blank, logicals as .T./.F., NIL,
// numbers in their display width, text in UTF-8 whatever the run time holds inside.
PROCEDURE Main
   LOCAL n := 7
   ?? "Ñandú", .T., .F., NIL
   ? 42, "x"
   ?
   ? n * 6, -3
   ?? "", "fin"
   ?
RETURN
