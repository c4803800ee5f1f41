#pragma once

/// Creates the process-wide objects of every unit, in one fixed order, and frees
/// them in reverse. The program and the test mains hold one instance for their
/// whole run; no unit creates its globals from a static initialiser.
///
/// To add a unit: give it an Init and a Finalize function and put them into the
/// table in ProcessObjects.cpp at the unit's place in the order.
class TProcessObjects {
public:
    TProcessObjects();
    ~TProcessObjects();
    TProcessObjects(const TProcessObjects&) = delete;
    TProcessObjects& operator=(const TProcessObjects&) = delete;
};
