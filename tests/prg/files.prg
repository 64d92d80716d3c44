// The low-level file functions and whole files: create, open with access and sharing modes,
// read into buffers (shorter than asked, passed by value), strings up to CHR(0), write,
// truncate, seek, close; erase and rename; MEMOREAD and MEMOWRIT; the FERROR codes of the
// failures; SET DEFAULT and SET PATH; names in the program's code page; argument errors.
// The program runs in an empty folder of its own.
#define CRLF Chr(13) + Chr(10)

PROCEDURE Main
   LOCAL h, h2, buf, big, i

   ? "CREATE WRITE READ"
   h := FCreate("a.txt")
   ? h >= 0, FError(), FWrite(h, "hello world"), FWrite(h, "abcdef", 3), FWrite(h, "xyz", 0), FClose(h), FError()
   h := FOpen("a.txt")
   buf := Space(5)
   ? FRead(h, @buf, 5), "[" + buf + "]"
   buf := Space(3)
   ? FRead(h, @buf, 100), "[" + buf + "]"
   buf := "....."
   ? FRead(h, buf, 2), "[" + buf + "]", FRead(h, @buf, 0), FRead(h, @buf, -4), "[" + buf + "]"
   ? FSeek(h, 0, 2), FSeek(h, 0), FReadStr(h, 4), FSeek(h, 0, 1), FSeek(h, -2, 2), FReadStr(h, 10), FReadStr(h, 10) == ""
   ? FSeek(h, -1), FError(), FSeek(h, 0, 7), FError()
   ? FWrite(h, "no"), FError(), FClose(h), FClose(h), FError()
   h := FCreate("z.bin")
   FWrite(h, "ab" + Chr(0) + "cd" + Chr(0))
   FSeek(h, 0)
   ? FReadStr(h, 10), FSeek(h, 0, 1), FReadStr(h, 10), FReadStr(h, 1) == ""
   FSeek(h, 2)
   FWrite(h, "")
   ? FSeek(h, 0, 2)
   FClose(h)

   ? "OPEN FAILURES AND SHARING"
   ? FOpen("missing.txt"), FError(), FOpen("nodir/x.txt"), FError(), FOpen("a.txt", 3), FError(), FOpen("a.txt", 128), FError()
   ? FCreate("nodir/x.txt"), FError(), FOpen(""), FError(), FOpen("a" + Chr(0) + "b"), FError()
   ? FClose(12345), FError(), FClose(1), FError(), FWrite(2, "x"), FError(), FRead(0, @buf, 1), FError()
   h := FOpen("a.txt", 2 + 16)
   ? h >= 0, FOpen("a.txt"), FError(), FErase("a.txt"), FError(), MemoWrit("a.txt", "x"), FError(), MemoRead("a.txt") == "", FError()
   FClose(h)
   h := FOpen("a.txt", 32)
   h2 := FOpen("a.txt", 0)
   ? h >= 0, h2 >= 0, FOpen("a.txt", 1), FError(), FOpen("a.txt", 2 + 64), FError()
   FClose(h)
   FClose(h2)
   h := FOpen("a.txt", 48)
   h2 := FOpen("a.txt", 1)
   ? h >= 0, h2 >= 0, FOpen("a.txt", 0), FError()
   FClose(h)
   FClose(h2)
   h := FOpen("a.txt", 2 + 64)
   h2 := FOpen("a.txt", 2 + 64)
   ? h >= 0, h2 >= 0, FOpen("a.txt", 16), FError()
   FClose(h)
   FClose(h2)

   ? "ERASE RENAME"
   MemoWrit("b.txt", "bee")
   ? FRename("b.txt", "c.txt"), FError(), File("b.txt"), File("c.txt"), FRename("c.txt", "a.txt"), FError(), MemoRead("a.txt")
   ? FRename("missing", "d.txt"), FError(), FRename("c.txt", "nodir/d.txt"), FError()
   ? FErase("c.txt"), FError(), FErase("c.txt"), FError(), FErase("nodir/c.txt"), FError()

   ? "MEMOREAD MEMOWRIT"
   ? MemoWrit("m.txt", "línea 1" + CRLF + "ñandú"), FError(), Len(MemoRead("m.txt")), MemoRead("m.txt") == "línea 1" + CRLF + "ñandú"
   ? MemoWrit("m.txt", ""), Len(MemoRead("m.txt")), FError(), MemoRead("missing") == "", FError()
   ? MemoWrit("nodir/m.txt", "x"), FError(), DirMake("sub"), MemoRead("sub") == "", FError(), MemoWrit("sub", "x"), FError()
   big := Replicate("0123456789", 100000)
   ? MemoWrit("big.txt", big), Len(MemoRead("big.txt")), MemoRead("big.txt") == big
   ? MemoWrit("ñandú.txt", "n"), MemoRead("ñandú.txt"), File("ñandú.txt"), File("?andú.*")

   ? "FILE DIRECTORY"
   MemoWrit("one.txt", "one")
   MemoWrit("two.dat", "2")
   MemoWrit(".hidden", "h")
   MemoWrit("sub/inner.txt", "inner")
   ? File("one.txt"), File("*.txt"), File("o?e.*"), File("*.dat"), File("z*"), File("sub"), File("*.hidden"), File(".h*"), File("sub/*.txt")
   ? Names(Directory()), Names(Directory("*.txt")), Names(Directory("t*"))
   ? Names(Directory("*.*", "D")), Names(Directory("*", "h")), Names(Directory("sub/")), Names(Directory("sub/*.txt"))
   ? Names(Directory("nodir/*")), FError(), Len(Directory("one.txt")), Names(Directory("one"))
   big := Directory("one.txt")[1]
   ? big[1], big[2], Abs(big[3] - Date()) <= 1, Len(big[4]), SubStr(big[4], 3, 1), "[" + big[5] + "]", Directory("sub", "D")[1][5]

   ? "SET DEFAULT AND PATH"
   Set(7, "sub")
   ? File("inner.txt"), File("one.txt"), MemoRead("inner.txt"), MemoWrit("made.txt", "m"), File("sub/made.txt")
   h := FCreate("made2.txt")
   FClose(h)
   h := FOpen("inner.txt")
   ? h >= 0, FRename("made2.txt", "made3.txt"), File("sub/made3.txt"), FErase("made3.txt"), Names(Directory())
   FClose(h)
   Set(7, "")
   Set(6, "nowhere;sub")
   ? File("inner.txt"), MemoRead("inner.txt"), File("made.txt"), FErase("made.txt"), FError()
   h := FOpen("inner.txt")
   ? h >= 0
   FClose(h)
   Set(6, "")

   ? "FOLDERS"
   ? Left(CurDir(), 1) <> "/", Right(CurDir(), 9) == "files.run"
   ? DirMake("newdir"), DirMake("newdir"), DirChange("newdir"), Right(CurDir(), 6), MemoWrit("x", "x"), DirChange(".."), Right(CurDir(), 9)
   ? DirRemove("newdir"), FErase("newdir/x"), DirRemove("newdir"), DirRemove("newdir"), DirChange("missing"), DirMake("nodir/x"), FError()
   ? DiskSpace() > 0, DiskSpace(0) > 0

   ? "ERRORS"
   ? Fails({|| FOpen(1)}), Fails({|| FOpen("a", "r")}), Fails({|| FCreate("a", 8)}), Fails({|| FRead(h, 5, 1)})
   ? Fails({|| FClose("h")}), Fails({|| FWrite(h, 5)}), Fails({|| FSeek(h)}), Fails({|| FReadStr(h)}), Fails({|| FErase()})
   ? Fails({|| FRename("a")}), Fails({|| File(1)}), Fails({|| Directory(1)}), Fails({|| MemoRead()}), Fails({|| MemoWrit("a", 1)})
   ? Fails({|| DirMake(1)}), Fails({|| DirChange()}), Fails({|| DirRemove(.T.)}), Fails({|| DiskSpace("C")})
   FErase("a.txt")
   FErase("z.bin")
   FErase("big.txt")
   FErase("m.txt")
   FErase("ñandú.txt")
RETURN

STATIC FUNCTION Names(a)
   LOCAL s := "", i
   FOR i := 1 TO Len(a)
      s += iif(i > 1, ",", "") + a[i][1] + iif(Empty(a[i][5]), "", "/" + a[i][5])
   NEXT
RETURN "{" + s + "}"

STATIC FUNCTION Fails(b)
   LOCAL old := ErrorBlock({|e| Break(e)}), e, r := "no error"
   BEGIN SEQUENCE
      Eval(b)
   RECOVER USING e
      r := e:SubSystem + "/" + LTrim(Str(e:SubCode)) + " " + e:Operation + " " + LTrim(Str(e:GenCode)) + " " + ;
           iif(ValType(e:Args) == "A", LTrim(Str(Len(e:Args))), "-")
   END SEQUENCE
   ErrorBlock(old)
RETURN r
