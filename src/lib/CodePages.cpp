/*
 * Derives the language folder and the conversion modes from the three code page texts. The
 * interface page is checked first in both modes.
 */
#include "lib/CodePages.h"

QString CodePageId::languageFolder() const
{
    if (isGB()) return QStringLiteral("CHS");
    if (isBig5()) return QStringLiteral("CHT");
    // "1252" maps to the Western folder, though isWestern accepts only "437".
    if (isWestern() || m_text == QLatin1String("1252")) return QStringLiteral("ENG");
    return {};
}

std::uint8_t CodePages::uiConvertMode() const
{
    if (ui.isBig5()) return 2;
    return ui.isGB() && system.isBig5() ? 4 : 0;
}

std::uint8_t CodePages::dbConvertMode() const
{
    if (ui.isBig5() && db.isGB()) return 2;
    return ui.isGB() && db.isBig5() ? 1 : 0;
}
