#pragma once

// While a command waits for another program's turn to write the dictionary, the program shows
// the wait cursor. The command waits on the window's own thread, so the window takes no input
// until the wait ends.

#include "dict/dictionary.h"

class WaitCursor : public WriterWait
{
public:
    void started() override;
    void ended() override;
};
