// Benchmark kernel: 10 million message sends of a method that increments an instance variable.
PROCEDURE Main
   LOCAL o := TCounter():New(), i
   FOR i := 1 TO 10000000
      o:Bump()
   NEXT
   ? o:n
RETURN

CLASS TCounter
   DATA n
   METHOD New() CONSTRUCTOR
   METHOD Bump()
ENDCLASS

METHOD New() CLASS TCounter
   ::n := 0
RETURN Self

METHOD Bump() CLASS TCounter
   ::n := ::n + 1
RETURN Self
