/*
 * Converts file names between raw bytes and Qt text, and judges what a drop carries. Decoding
 * checks UTF-8 byte by byte, so that whole characters go to Qt's decoder and a byte outside them
 * becomes a lone low surrogate, which encoding turns back into that byte. The drop functions read
 * the path from the URL and apply the same decoding.
 */
#include "file_names.h"

#include "platform/pictures/picture_loader.h"

#include <QMimeData>
#include <QUrl>

namespace tessaroll {

namespace {

// A stray byte is added to this: 0xE9 becomes U+DCE9. Bytes below 0x80 are whole characters, so
// escapes start at U+DC80.
constexpr char16_t EscapeBase = 0xDC00;

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 character at p, or 0 when the byte there starts none.
std::size_t characterLength(const unsigned char *p, std::size_t left)
{
    // Read before `left` is looked at, so the caller must have at least one byte.
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;   // the allowed range of the second byte
    // C0 and C1 could only begin overlong forms; they end at 0, like continuation bytes and
    // F5..FF.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;   // no overlong forms
        if (c == 0xED)
            high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        if (c == 0xF4)
            high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    // The length is tested first, which keeps p[1] and the loop below inside the bytes left.
    if (left < length || p[1] < low || p[1] > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(p[i]))
            return 0;
    }
    return length;
}

} // namespace

QString fileNameText(std::string_view bytes)
{
    QString text;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    std::size_t i = 0;
    while (i < bytes.size()) {
        // The longest run of whole characters goes through Qt's decoder at once.
        std::size_t run = 0;
        while (i + run < bytes.size()) {
            const std::size_t length = characterLength(p + i + run, bytes.size() - i - run);
            if (length == 0)
                break;
            run += length;
        }
        text += QString::fromUtf8(bytes.data() + i, qsizetype(run));
        i += run;
        // One stray byte, then whole runs again: 41 E9 42 gives A, U+DCE9, B.
        if (i < bytes.size())
            text += QChar(char16_t(EscapeBase + p[i++]));
    }
    return text;
}

std::string fileNameBytes(const QString &text)
{
    std::string bytes;
    qsizetype start = 0;
    auto flush = [&](qsizetype end) {
        bytes += text.mid(start, end - start).toUtf8().toStdString();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A low surrogate after a high one is half of a real character: U+1F4DC is D83D DCDC, and
        // its second half must not be taken for an escaped byte.
        const bool paired = i > 0 && QChar::isHighSurrogate(text[i - 1].unicode());
        if (c >= EscapeBase + 0x80 && c <= EscapeBase + 0xFF && !paired) {
            // The text before the escape is encoded first, to keep the order.
            flush(i);
            bytes += char(c - EscapeBase);
            start = i + 1;
        }
    }
    flush(text.size());
    return bytes;
}

DropContents dropContents(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return DropContents::NoFiles;
    // Counted before the kind is judged, so several files are reported as such whatever they are.
    if (data->urls().size() > 1)
        return DropContents::SeveralFiles;
    return droppedPicturePath(data).isEmpty() ? DropContents::OtherKind : DropContents::OnePicture;
}

QString droppedPicturePath(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return QString();
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return QString();
    // The encoded path is plain ASCII, so Latin-1 loses nothing; %E9 then decodes to the single
    // byte E9.
    const QByteArray bytes = QByteArray::fromPercentEncoding(urls.constFirst().path(QUrl::FullyEncoded).toLatin1());
    const std::string_view name(bytes.constData(), std::size_t(bytes.size()));
    if (pictureKindOf(name) == PictureKind::None)
        return QString();
    return fileNameText(name);
}

} // namespace tessaroll
