#pragma once
// Binding to the conversion library "Qxlanguage" (see
// lang/qxlanguage/QxlanguageApi.h for its entry points).
//
// The library file is the name + ".so" (Qxlanguage.so). It is looked for
// first in the folder of the module library that holds this code (the
// product's installation folder, build/bin in a build), then along the
// dynamic loader's search path.

#include <QByteArray>
#include <QString>

#include <stdexcept>

// Raised when the library or one of its required entry points is missing,
// and when a conversion inside the library fails.
class TTranslatorError : public std::runtime_error {
public:
    explicit TTranslatorError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

class TTranslator {
public:
    static constexpr const char* kDefaultLibrary = "Qxlanguage";

    explicit TTranslator(const QString& libraryName = kDefaultLibrary);
    ~TTranslator();
    TTranslator(const TTranslator&) = delete;
    TTranslator& operator=(const TTranslator&) = delete;

    // Unicode texts: Traditional characters to Simplified ones and back.
    QString Big5ToGB(const QString& text) const;
    QString GBToBig5(const QString& text) const;

    // Byte texts: code page 950 bytes to code page 936 bytes and back.
    QByteArray Big5ToGBBytes(const QByteArray& big5) const;
    QByteArray GBToBig5Bytes(const QByteArray& gb) const;

    QString libraryPath() const { return m_libraryPath; }

private:
    using Function = const char* (*)(const char*);
    QByteArray callBytes(Function function, const char* name, const QByteArray& text) const;
    QString callUnicode(Function unicode, Function bytes, const char* name, const QString& text, int fromCodePage,
                        int toCodePage) const;

    void* m_handle = nullptr;
    QString m_libraryPath;
    // The two required byte entry points and the optional UTF-8 ones.
    Function m_gbToBig5 = nullptr;
    Function m_big5ToGB = nullptr;
    Function m_getBig5Data = nullptr;
    Function m_getGBData = nullptr;
    const char* (*m_lastError)() = nullptr;
};
