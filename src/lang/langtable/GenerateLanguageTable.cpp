// Writes the "Language" table file: for every GB and Big5 character the
// code of the same character in the other script (Simplified <-> Traditional,
// Taiwan's forms for Big5) and the other code page.
//
// Usage: langtable <output file>

#include "lang/LanguageTableIndex.h"
#include "lang/chinese/ChineseScripts.h"
#include "platform/core/CodePage.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// The other script's form of a text, held by the target code page.
using Conversion = QString (*)(const QString& text, int codePage);

struct Source {
    int code = 0;  // lead * 256 + trail, 0 for an index no character has
};

// Which byte pair sits at each index of a table.
std::vector<Source> sourcesByIndex(int count, const std::function<int(std::uint8_t, std::uint8_t)>& indexOf)
{
    std::vector<Source> sources(static_cast<size_t>(count));
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const int index = indexOf(std::uint8_t(lead), std::uint8_t(trail));
            if (index < 0 || index >= count) continue;
            if (sources[size_t(index)].code != 0)
                throw std::logic_error("two characters share table index " + std::to_string(index));
            sources[size_t(index)].code = lead * 256 + trail;
        }
    }
    return sources;
}

bool isPrivateUse(QChar ch)
{
    return ch.unicode() >= 0xE000 && ch.unicode() <= 0xF8FF;
}

// The target code of one source pair, 0 when it has no double-byte target.
int targetCode(int sourceCode, int fromCodePage, int toCodePage, Conversion convert)
{
    const char pairBytes[2] = {char(sourceCode >> 8), char(sourceCode & 0xFF)};
    const QByteArray pair(pairBytes, 2);
    const QString source = qx::codePageBytesToText(pair, fromCodePage);
    if (source.size() != 1 || source == QLatin1String("?") || isPrivateUse(source[0])) return 0;
    const QString target = convert(source, toCodePage);
    const QByteArray bytes = qx::textToCodePageBytes(target, toCodePage);
    if (bytes.size() != 2 || std::uint8_t(bytes[0]) < 0x81) return 0;
    return std::uint8_t(bytes[0]) * 256 + std::uint8_t(bytes[1]);
}

void writeGroup(QTextStream& out, const char* prefix, const std::vector<Source>& sources, int fromCodePage,
                int toCodePage, Conversion convert)
{
    out << '[' << prefix << "]\n";
    for (const Source& source : sources) {
        out << prefix;
        if (source.code) out << QString::number(source.code, 16).toUpper();
        out << '=';
        if (const int target = source.code ? targetCode(source.code, fromCodePage, toCodePage, convert) : 0)
            out << '$' << QString::number(target, 16).toUpper();
        out << '\n';
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    try {
        QSaveFile file(QString::fromLocal8Bit(argv[1]));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
            throw std::runtime_error("cannot write " + std::string(argv[1]) + ": " + file.errorString().toStdString());
        QTextStream out(&file);
        // The Big5 group must come first.
        writeGroup(out, "BIG5", sourcesByIndex(langtable::kBig5IndexCount, langtable::big5Index), 950, 936,
                   &qx::chinese::toSimplified);
        writeGroup(out, "GB", sourcesByIndex(langtable::kGBIndexCount, langtable::gbIndex), 936, 950,
                   &qx::chinese::toTraditional);
        out.flush();
        if (!file.commit())
            throw std::runtime_error("cannot write " + std::string(argv[1]) + ": " + file.errorString().toStdString());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "langtable: %s\n", error.what());
        return 1;
    }
    return 0;
}
