// The composer's own pane classes on screen with Qt.
#pragma once

class QPixmap;

// The toolkit's standard message icon of an alert type (0 stop, 1 note, 2 caution) at that size;
// a null picture for the plain type and unknown ones.
QPixmap FM_AlertIconPixmap(short alertType, int size);
// Makes the composer's pane classes show: the alert icon control draws its alert's icon.
void FM_InstallQtPanes();
