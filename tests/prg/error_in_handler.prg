// exit code: 1
// An error raised while the error block itself runs ends the program at once with exit code 1.
PROCEDURE Main
   ErrorBlock({|e| Broken(e)})
   ? "before"
   ? 1 + "a"
   ? "never printed"
RETURN

FUNCTION Broken(e)
RETURN e:NoSuchMessage
