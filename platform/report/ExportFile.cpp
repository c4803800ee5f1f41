#include "platform/report/ExportFile.h"

#include <QIODevice>
#include <QSaveFile>

#include <new>

namespace rpt {

namespace {

constexpr qsizetype FlushSize = 256 * 1024;

} // namespace

ExportStream::ExportStream(QIODevice& device) : FDevice(device), FEncoder(QStringEncoder::Utf8)
{
    FBuffer.reserve(FlushSize + 1024);
}

ExportStream& ExportStream::operator<<(QStringView text)
{
    const qsizetype old = FBuffer.size();
    FBuffer.resize(old + FEncoder.requiredSpace(text.size()));
    char* end = FEncoder.appendToBuffer(FBuffer.data() + old, text);
    FBuffer.resize(end - FBuffer.constData());
    flushIfFull();
    return *this;
}

ExportStream& ExportStream::operator<<(const char* bytes)
{
    append(bytes, qsizetype(qstrlen(bytes)));
    return *this;
}

ExportStream& ExportStream::operator<<(const QByteArray& bytes)
{
    append(bytes.constData(), bytes.size());
    return *this;
}

ExportStream& ExportStream::operator<<(char c)
{
    FBuffer.append(c);
    flushIfFull();
    return *this;
}

void ExportStream::append(const char* data, qsizetype size)
{
    FBuffer.append(data, size);
    flushIfFull();
}

void ExportStream::flushIfFull()
{
    if (FBuffer.size() >= FlushSize)
        flush();
}

void ExportStream::flush()
{
    if (FBuffer.isEmpty())
        return;
    if (FDevice.write(FBuffer) != FBuffer.size())
        throw ExportError(FDevice.errorString().toStdString());
    FBuffer.clear();
}

bool writeExportFile(const QString& fileName, const std::function<void(QIODevice&)>& write,
                     QString* errorText)
{
    bool ok = false;
    QString error;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
    } else {
        try {
            write(file);
            ok = file.commit();
            if (!ok)
                error = file.errorString();
        } catch (const std::bad_alloc&) {
            error = QStringLiteral("out of memory");
        } catch (const std::exception& e) {
            error = QString::fromStdString(e.what());
        }
        if (!ok)
            file.cancelWriting();
    }
    if (!ok && error.trimmed().isEmpty())
        error = QStringLiteral("the file could not be written");
    if (errorText)
        *errorText = ok ? QString() : error;
    return ok;
}

QString exportNumber(double value, int decimals)
{
    QString s = QString::number(value, 'f', decimals);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

} // namespace rpt
