#pragma once

#include <QString>

#include <exception>
#include <span>
#include <string>

// The program's one exception type: every error the engine raises carries a kind
// and a German message. The user interface catches it at its event boundary and
// shows the message, translated, in a message box.

/// What went wrong, in the order in which the read-error list tests the kinds.
enum TErrorKind {
    ekPathTooLong,
    ekInvalidArgument,
    ekPathFormatNotSupported,
    ekFolderNotFound,
    ekFileNotFound,
    ekUnknown,
};

/// One kind with its German message (the translation table's key).
struct TErrorKindText {
    TErrorKind Kind;
    const char* Message;
};

/// Every kind with its German message, in the order of TErrorKind.
[[nodiscard]] std::span<const TErrorKindText> ErrorKindTexts();

/// The German message of a kind.
[[nodiscard]] QString ErrorKindMessage(TErrorKind AKind);

/// What a failed file-system call means. ENOENT names a missing folder or a
/// missing file as the caller was looking for one or the other; a missing folder
/// on the way (ENOTDIR) is always a missing folder; any other number, an access
/// error among them, is unknown.
[[nodiscard]] TErrorKind ErrorKindFromErrno(int err, bool lookingForFolder);

/// The system's own text of an error number (strerror), in the system's language.
[[nodiscard]] QString SystemErrorText(int err);

/// Why a file-system call failed: the German message of its kind, or, for a
/// number of no kind of its own (unknown), the system's text of the number.
[[nodiscard]] QString ErrnoMessage(int err, bool lookingForFolder);

class EQmError : public std::exception {
public:
    /// An error with the German message of its kind.
    explicit EQmError(TErrorKind AKind);
    /// An error with a German message of its own.
    EQmError(TErrorKind AKind, QString AMessage);

    [[nodiscard]] TErrorKind Kind() const { return FKind; }
    /// The German message; translate it when it is shown.
    [[nodiscard]] const QString& Message() const { return FMessage; }
    [[nodiscard]] const char* what() const noexcept override { return FUtf8.c_str(); }

private:
    TErrorKind FKind;
    QString FMessage;
    std::string FUtf8;
};

/// Why a name that is there cannot be opened as a file to read.
enum TNotReadableReason {
    nrFolder,
    nrNotRegularFile, // a FIFO, socket, device, or a link where links are not followed
    nrLinkLoop,
    nrAccessDenied,
};

/// The German reason, a sentence that follows "cannot be read:" (the translation
/// table's key).
[[nodiscard]] QString NotReadableReasonText(TNotReadableReason AReason);

/// The reason a failed open of a file says best: a link loop and a refused access
/// have a reason of their own, every other errno its ErrnoMessage.
[[nodiscard]] EQmError FileOpenError(int err);

/// Raises the error of a failed file-system call: its kind (ErrorKindFromErrno)
/// with its ErrnoMessage.
[[noreturn]] void RaiseErrno(int err, bool lookingForFolder);

/// Registers the messages of the kinds with the translation manager.
void InitExceptions();
