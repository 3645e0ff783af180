#pragma once

class QWidget;
class TForm1;

// The program's two windows, set when each is created at start-up and valid until it ends.
// Handlers reach the windows through these, never through the control that raised an event.
extern TForm1 *Form1;
extern QWidget *Form2;
