#pragma once

/// Marks the inner part of a composite control (the edit inside a bordered edit):
/// the hint router reports the outer control instead. It has no operations.
class IControlPart {
public:
    virtual ~IControlPart() = default;
};
