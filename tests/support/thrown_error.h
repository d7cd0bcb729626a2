#pragma once
// What a call refused with: the description of the Error it threw.

#include "store/db_error.h"

#include <QString>
#include <functional>

namespace kivar::test {

// The description of the Error `action` throws; empty when it throws none.
inline QString thrownDescription(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& e) {
        return e.description();
    }
    return {};
}

} // namespace kivar::test
