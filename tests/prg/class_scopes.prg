// Visibility of class members: exported members are seen everywhere; protected members only
// from methods of objects of the receiver's own class (inherited methods included); asking
// for a protected member from outside is the unknown-method error.
PROCEDURE Main
   LOCAL oAcc := TAccount():New(100), oSav := TSavings():New(50), oErr
   ? "exported:", oAcc:Balance()
   ? "through a method:", oAcc:Audit()
   ? "subclass method:", oSav:Interest()
   ErrorBlock({|e| Break(e)})
   BEGIN SEQUENCE
      ? oAcc:Secret()
   RECOVER USING oErr
      ? "outside:", oErr:SubCode, oErr:Description, oErr:Operation
   END SEQUENCE
   BEGIN SEQUENCE
      ? TAuditor():New():Peek(oAcc)
   RECOVER USING oErr
      ? "another class:", oErr:SubCode, oErr:Operation
   END SEQUENCE
RETURN

CLASS TAccount
   DATA nAmount
   METHOD New(n) CONSTRUCTOR
   METHOD Balance()
   METHOD Audit()
PROTECTED:
   METHOD Secret()
ENDCLASS

METHOD New(n) CLASS TAccount
   ::nAmount := n
RETURN Self

METHOD Balance() CLASS TAccount
RETURN ::nAmount

METHOD Audit() CLASS TAccount
RETURN ::Secret()

METHOD Secret() CLASS TAccount
RETURN "secret " + LTrim(Str(::nAmount))

CLASS TSavings FROM TAccount
   METHOD Interest()
ENDCLASS

METHOD Interest() CLASS TSavings
RETURN ::Secret() + " plus interest"

CLASS TAuditor
   METHOD New() CONSTRUCTOR
   METHOD Peek(o)
ENDCLASS

METHOD New() CLASS TAuditor
RETURN Self

METHOD Peek(o) CLASS TAuditor
RETURN o:Secret()
