#pragma once
// The wait cursor while work runs, given back however the work ends (an
// exception included). Without a screen (a program with no GUI
// application) it does nothing.

class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

    // The normal cursor while a message is shown, and the wait cursor again.
    void Pause();
    void Resume();

private:
    bool m_shown = false;
};
