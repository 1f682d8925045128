#pragma once
// The suite's bitmap library as the buttons see it. The product reaches the
// library "OsResD5"; tests may put another source in its place.

#include <QImage>

#include <functional>

struct TBitmapLibrary {
    std::function<int()> GetMaxBmpID;
    std::function<bool(int id, QImage* bitmap)> LoadBmp;
};

// The library in use.
const TBitmapLibrary& BitmapLibrary();

// Puts `library` in place of the current one until the guard goes.
class TScopedBitmapLibrary {
public:
    explicit TScopedBitmapLibrary(TBitmapLibrary library);
    ~TScopedBitmapLibrary();
    TScopedBitmapLibrary(const TScopedBitmapLibrary&) = delete;
    TScopedBitmapLibrary& operator=(const TScopedBitmapLibrary&) = delete;

private:
    TBitmapLibrary m_previous;
};
