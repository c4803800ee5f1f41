#pragma once

/// Marks the inner parts of composite controls (the edit inside an edit field, the
/// arrow buttons of a spin edit): whoever names the control under the pointer walks
/// from such a part to its parent and names the outer control instead. It has no
/// operations; test for it with dynamic_cast.
class IControlPart {
public:
    virtual ~IControlPart() = default;

protected:
    IControlPart() = default;
    IControlPart(const IControlPart&) = default;
    IControlPart& operator=(const IControlPart&) = default;
};
