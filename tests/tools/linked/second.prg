// The second module of the linked test program.
FUNCTION FromSecond()
RETURN "from second module"

// A static function of the same name as one in the first module stays private to this one.
STATIC FUNCTION Helper()
RETURN "wrong helper"
