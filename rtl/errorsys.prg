// The default error handler: ERRORSYS installs an error block that hands every error to
// DEFERROR, which recovers from division by zero, from an open that failed because another
// process holds the file and from a failed append lock, and otherwise reports the error with
// the call stack and ends the program with ERRORLEVEL 1.

#define CRLF Chr(13) + Chr(10)
#define GEN_ZERODIV    5
#define GEN_OPEN      21
#define GEN_APPENDLOCK 40
#define OS_SHARING    32

PROCEDURE ErrorSys
   ErrorBlock({|e| DefError(e)})
RETURN

STATIC FUNCTION DefError(e)
   LOCAL cReport, n

   // Division by zero yields 0 when the operation allows a substitute.
   IF e:GenCode == GEN_ZERODIV
      RETURN 0
   ENDIF
   // The file is in use by another process: the open fails quietly and NETERR() tells.
   IF e:GenCode == GEN_OPEN .AND. e:OsCode == OS_SHARING .AND. e:CanDefault
      NetErr(.T.)
      RETURN .F.
   ENDIF
   IF e:GenCode == GEN_APPENDLOCK .AND. e:CanDefault
      NetErr(.T.)
      RETURN .F.
   ENDIF

   cReport := ErrorMessage(e)
   IF !Empty(e:OsCode)
      cReport += " (DOS Error " + LTrim(Str(e:OsCode)) + ") "
   ENDIF
   cReport += CRLF
   // Levels 0 and 1 are this function and the error block; the index driver's lock-error
   // handler (module _NTXERR), which hands the error on to this block, stands above them with
   // its own block. The trace starts at the code that failed.
   n := 2
   DO WHILE ProcName(n) == "LOCKERRHANDLER" .OR. ProcName(n) == "(b)INITHANDLER$"
      n++
   ENDDO
   DO WHILE !Empty(ProcName(n))
      cReport += CRLF + "- Llamado desde " + Trim(ProcName(n)) + "(" + LTrim(Str(ProcLine(n))) + ")  "
      n++
   ENDDO

   OutErr(cReport)
   ErrorLevel(1)
   __Quit()
RETURN .F.

// "Error SUBSYSTEM/SUBCODE  DESCRIPTION: FILENAME or OPERATION"
STATIC FUNCTION ErrorMessage(e)
   LOCAL cMessage := IIf(e:Severity > 1, "Error ", "Warning ")

   IF ValType(e:SubSystem) == "C"
      cMessage += e:SubSystem
   ELSE
      cMessage += "???"
   ENDIF
   IF ValType(e:SubCode) == "N"
      cMessage += "/" + LTrim(Str(e:SubCode))
   ELSE
      cMessage += "/???"
   ENDIF
   IF ValType(e:Description) == "C"
      cMessage += "  " + e:Description
   ENDIF
   IF !Empty(e:FileName)
      cMessage += ": " + e:FileName
   ELSEIF !Empty(e:Operation)
      cMessage += ": " + e:Operation
   ENDIF
RETURN cMessage
