// The DBF driver's language module: its INIT procedure registers the driver; naming the
// procedure DBFONLY in a program links the driver.

INIT PROCEDURE DbfOnlyInit
   RddRegister("DBF", 1)
RETURN

PROCEDURE DbfOnly
RETURN
