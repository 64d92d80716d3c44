// The database layer's start-up module: DBFNTX becomes the default driver.

INIT PROCEDURE RddInit
   RddSetDefault("DBFNTX")
RETURN
