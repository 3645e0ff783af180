/*
 * Gives the two shared window pointers their storage, null until assigned.
 */
#include "forms.h"

TForm1 *Form1 = nullptr;
QWidget *Form2 = nullptr;
