#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace rpt {

/// A report output could not be written. Carries the target file (in the bytes
/// the file system got) and what went wrong (the system's own words when the
/// system refused), for the caller to turn into its own message.
class ReportError : public std::runtime_error {
public:
    ReportError(const QByteArray& path, const QString& reason)
        : std::runtime_error((QString::fromLocal8Bit(path) + ": " + reason).toStdString()), FPath(path),
          FReason(reason)
    {
    }
    [[nodiscard]] const QByteArray& path() const { return FPath; }
    [[nodiscard]] const QString& reason() const { return FReason; }

private:
    QByteArray FPath;
    QString FReason;
};

} // namespace rpt
