/*
 * Carries out one text directive at a time against a disc folder, turning it into a file, link,
 * pipe, folder or permission change. MakeOnDisc splits the directive into a kind, a path and
 * further words, then goes down a chain of kind checks in which the first match returns. Kinds
 * that rework a file (utf16le, announce, truncate) read it whole, change the bytes in memory and
 * write them back, so the file has to be there before they run. An empty result text means
 * success.
 */
#include "tests/gui/hostile/DiscMaker.h"

#include "tests/gui/hostile/RowExpectation.h"
#include "tests/unit/jpeg/JpegFixtures.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <random>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// For "640x480" the stream reads 640, the 'x', then 480. Text that does not fit gives a default
// QSize, for which isEmpty() is true.
QSize SizeOf(const std::string& text)
{
    int width = 0, height = 0;
    char by = 0;
    std::istringstream in(text);
    if (!(in >> width >> by >> height) || by != 'x')
        return {};
    return QSize(width, height);
}

// A file that cannot be opened and an empty file look the same to the caller: both give no bytes.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes, bool append = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    const QIODevice::OpenMode mode =
        append ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate;
    // A short write counts as a failure too, hence the comparison with the full size.
    return file.open(mode) && file.write(bytes) == bytes.size();
}

QByteArray Utf16LeWithMark(const QByteArray& utf8)
{
    QByteArray out("\xFF\xFE", 2);
    // QString holds UTF-16 units, so a character beyond U+FFFF comes out as two surrogates. The
    // low byte goes first: U+20AC is written as AC 20.
    for (const QChar unit : QString::fromUtf8(utf8)) {
        out.append(static_cast<char>(unit.unicode() & 0xFF));
        out.append(static_cast<char>(unit.unicode() >> 8));
    }
    return out;
}

QByteArray RandomBytes(std::size_t count, unsigned seed)
{
    // The engine's output is fixed by the standard, so every machine gets the same file.
    std::mt19937 engine(seed);
    QByteArray out(static_cast<qsizetype>(count), '\0');
    // One engine call gives one byte, so with the same seed a shorter file is the beginning of a
    // longer one.
    for (char& byte : out)
        byte = static_cast<char>(engine() & 0xFF);
    return out;
}

std::string Truncate(const QString& path, const std::string& amount)
{
    QByteArray bytes = ReadAll(path);
    if (bytes.isEmpty())
        return "nothing to truncate";
    const bool percent = !amount.empty() && amount.back() == '%';
    const long long n = std::stoll(percent ? amount.substr(0, amount.size() - 1) : amount);
    // The division rounds down: 50% of 5 bytes keeps 5 * 50 / 100 = 2. An N beyond the size leaves
    // the bytes as they are.
    bytes.truncate(static_cast<qsizetype>(percent ? bytes.size() * n / 100 : n));
    return WriteAll(path, bytes) ? "" : "cannot write";
}

}  // namespace

std::string MakeOnDisc(const QString& disc, const std::string& directive)
{
    std::istringstream in(directive);
    std::string kind, relative;
    in >> kind >> relative;
    // Has to be taken before the words are read. It is -1 when the directive ends with the path,
    // because reading the path then reached the end of the stream.
    const std::streamoff afterPath = in.tellg();
    if (kind.empty() || relative.empty())
        return "a directive needs a kind and a path: " + directive;
    const QString path = disc + QLatin1Char('/') + QString::fromStdString(relative);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    // A word that was not given reads as empty text, so optional arguments need no count check.
    const auto word = [&](std::size_t i) { return i < words.size() ? words[i] : std::string(); };

    if (kind == "append") {
        // The text is everything after the path, blanks included.
        const auto at = static_cast<std::size_t>(afterPath);
        // The position is that of the blank after the path, and only this one blank is skipped:
        // "append a.txt  x" with two blanks adds " x".
        const std::string text =
            ExpandText(afterPath >= 0 && at < directive.size() ? directive.substr(at + 1) : "");
        return WriteAll(path, QByteArray::fromStdString(text), true) ? "" : "cannot append";
    }
    if (kind == "utf16le")
        return WriteAll(path, Utf16LeWithMark(ReadAll(path))) ? "" : "cannot rewrite";
    if (kind == "random")
        return WriteAll(path, RandomBytes(std::stoul(word(0)),
                                          static_cast<unsigned>(std::stoul(word(1)))))
                   ? ""
                   : "cannot write";
    if (kind == "jpeg" || kind == "png") {
        const QSize size = SizeOf(word(0));
        const QColor colour(QString::fromStdString(word(1)));
        if (size.isEmpty() || !colour.isValid())
            return "needs WxH and #RRGGBB: " + directive;
        if (kind == "png") {
            QImage image(size, QImage::Format_RGB32);
            image.fill(colour);
            QDir().mkpath(QFileInfo(path).path());
            return image.save(path, "PNG") ? "" : "cannot write";
        }
        jpegfixtures::Encoding encoding;
        encoding.progressive = word(2) == "progressive";
        if (word(2) == "cmyk")
            encoding.colours = jpegfixtures::Colours::Cmyk;
        QDir().mkpath(QFileInfo(path).path());
        return jpegfixtures::WriteFile(
                   path, jpegfixtures::Encode(size, jpegfixtures::Flat(colour.rgb()), encoding))
                   ? ""
                   : "cannot write";
    }
    if (kind == "announce") {
        // When no patched bytes come back, && stops before WriteAll and the file on the disc stays
        // untouched.
        const QByteArray patched = jpegfixtures::WithAnnouncedSize(ReadAll(path), SizeOf(word(0)));
        return !patched.isEmpty() && WriteAll(path, patched) ? "" : "no frame header to rewrite";
    }
    if (kind == "truncate")
        return Truncate(path, word(0));
    if (kind == "folder")
        return QDir().mkpath(path) ? "" : "cannot make the folder";
    // The system calls below make no missing folders themselves, and they take the path in the
    // file system's own encoding.
    QDir().mkpath(QFileInfo(path).path());
    const QByteArray native = QFile::encodeName(path);
    // The target is a single word, so it cannot contain a blank. The link is made whether or not
    // the target exists.
    if (kind == "symlink")
        return ::symlink(word(0).c_str(), native.constData()) == 0 ? "" : "cannot make the link";
    if (kind == "fifo")
        return ::mkfifo(native.constData(), 0644) == 0 ? "" : "cannot make the pipe";
    if (kind == "sparse") {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) &&
                       file.resize(static_cast<qint64>(std::stoull(word(0))))
                   ? ""
                   : "cannot make the sparse file";
    }
    // Read in base 8, so "644" becomes 0644. Unlike the mode given to mkfifo, this one is not
    // reduced by the process's umask.
    if (kind == "mode")
        return ::chmod(native.constData(), static_cast<mode_t>(std::stoul(word(0), nullptr, 8))) ==
                       0
                   ? ""
                   : "cannot change the mode";
    return "unknown kind: " + kind;
}
