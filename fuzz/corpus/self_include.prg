#include "inc.ch"
#include "inc.ch"
#include "inc.ch"
PROCEDURE Main
RETURN
