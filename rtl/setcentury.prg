// __SETCENTURY([lOn | "ON" | "OFF"]): tells whether the date format has a four-digit year and,
// with an argument, switches the first run of Y in the format to four or two digits.

FUNCTION __SetCentury(x)
   LOCAL cFormat := Upper(Set(4))
   LOCAL lOld := "YYYY" $ cFormat
   LOCAL nStart, nEnd

   IF ValType(x) == "C"
      x := Upper(x) == "ON"
   ENDIF
   IF ValType(x) == "L" .AND. x != lOld
      nStart := At("Y", cFormat)
      IF nStart == 0
         nStart := Len(cFormat) + 1
      ENDIF
      nEnd := nStart
      DO WHILE SubStr(cFormat, nEnd, 1) == "Y"
         nEnd++
      ENDDO
      Set(4, Left(cFormat, nStart - 1) + IIf(x, "YYYY", "YY") + SubStr(cFormat, nEnd))
   ENDIF
RETURN lOld
