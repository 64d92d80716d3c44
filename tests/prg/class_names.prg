// CLASSNAME and CLASSH answer for every kind of value; PROCNAME names methods and the blocks
// created in them.
PROCEDURE Main
   LOCAL o := TThing():New()
   ? 5:ClassName(), 1.5:ClassName(), "s":ClassName(), Date():ClassName(), .T.:ClassName()
   ? NIL:ClassName(), {}:ClassName(), {|| 1}:ClassName(), o:ClassName()
   ? "s":ClassH(), o:ClassH() > 0
   ? o:Where()
   ? Eval(o:Block())
RETURN

CLASS TThing
   METHOD New() CONSTRUCTOR
   METHOD Where()
   METHOD Block()
ENDCLASS

METHOD New() CLASS TThing
RETURN Self

METHOD Where() CLASS TThing
RETURN ProcName(0) + " called from " + ProcName(1) + " at line " + LTrim(Str(ProcLine(1)))

METHOD Block() CLASS TThing
RETURN {|| ProcName(0)}
