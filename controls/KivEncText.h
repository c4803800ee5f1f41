#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

/// Keeps a text only in enciphered form: EncStr is the one stored value; Text and
/// TextLines decipher it when read and encipher what is written. The cipher hides the
/// text from a casual look at a form definition; it is no protection.
///
/// EncStr is hexadecimal; one that is not, or whose length does not fit the cipher,
/// deciphers to the empty text. Every text, lone surrogates included, survives the
/// round trip.
class TKivEncText : public QObject {
    Q_OBJECT

public:
    explicit TKivEncText(QObject* parent = nullptr);

    [[nodiscard]] QString Text() const;
    void SetText(const QString& value);

    /// The deciphered text split at line breaks (CR LF, LF or CR); a final line
    /// break starts no further line.
    [[nodiscard]] const QStringList& TextLines();
    /// Joins the lines with line breaks and stores the result without the blanks
    /// and line breaks at its start and end.
    void SetTextLines(const QStringList& value);

    [[nodiscard]] QString EncStr() const { return FEncStr; }
    void SetEncStr(const QString& value) { FEncStr = value; }

private:
    QStringList FLines;
    QString FEncStr;
};
