#pragma once
#include <QThreadPool>
#include <utility>

// Freeing a large parsed file or registry takes a noticeable moment; a worker does it instead.
template <typename T>
void releaseInBackground(T&& value)
{
    QThreadPool::globalInstance()->start([held = std::forward<T>(value)] {});
}
