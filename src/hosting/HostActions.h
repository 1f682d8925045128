#pragma once
// How the host's start request maps onto the form: the rights bits it
// grants become the form's command mask, its action number becomes the
// form's start mode.

#include <QtGlobal>

// Clears, for each of the host's eight rights bits that is clear, the
// matching command bit. The host numbers delete and change the other way
// round (its 0x02 is the form's 0x08 and its 0x08 the form's 0x02). Bits are
// only ever removed; bit 0x100 is out of the host's reach.
quint16 restrictCommandMask(quint16 mask, int rights);

struct StartModeChoice {
    quint8 mode = 0;
    bool carriesParam = false;  // the host's parameter goes to the form
};

// The form's start mode for the host's action number (0 for unknown ones).
StartModeChoice startModeForAction(int action);
