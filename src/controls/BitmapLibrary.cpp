/*
 * A function-static TBitmapLibrary starts out bound to OsResD5's GetMaxBmpID and LoadBmp.
 * TScopedBitmapLibrary swaps a replacement in and restores the saved one when it is destroyed, so
 * nested guards must end in reverse order.
 */
#include "controls/BitmapLibrary.h"

#include "controls/osres/OsResD5.h"

namespace {

TBitmapLibrary& current()
{
    static TBitmapLibrary library{[] { return ::GetMaxBmpID(); },
                                  [](int id, QImage* bitmap) { return ::LoadBmp(id, bitmap); }};
    return library;
}

}  // namespace

const TBitmapLibrary& BitmapLibrary()
{
    return current();
}

TScopedBitmapLibrary::TScopedBitmapLibrary(TBitmapLibrary library) : m_previous(current())
{
    current() = std::move(library);
}

TScopedBitmapLibrary::~TScopedBitmapLibrary()
{
    current() = std::move(m_previous);
}
