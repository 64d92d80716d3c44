// The DBFNTX driver's language module: its INIT procedure registers the driver; naming the
// procedure DBFNTX in a program links the driver.

INIT PROCEDURE DbfNtxInit
   RddRegister("DBFNTX", 1)
RETURN

PROCEDURE DbfNtx
RETURN
