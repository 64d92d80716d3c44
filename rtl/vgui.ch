// Names every program of the component library uses: the library's module and its public
// objects.
REQUEST _VGUI
MEMVAR Application, Screen, Printer
