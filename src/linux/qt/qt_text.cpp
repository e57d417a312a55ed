#include "qt/qt_text.h"

#include <QStringDecoder>

namespace dunmoral::linux_platform {

QString ToQString(const std::string& text) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (!utf8.hasError()) return decoded;
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToUtf8(const QString& text) {
    return text.toStdString();
}

QString LiteralWindowTitle(const std::string& text) {
    return ToQString(text).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

}  // namespace dunmoral::linux_platform
