// The second module: a function the main module calls.
FUNCTION Greeting(cWho)
RETURN "second saluda a " + cWho + ", ñandú"
