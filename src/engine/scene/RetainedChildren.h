// A node's children as they were when a walk over them began, each retained so that a callback
// that removes (and so releases) a sibling cannot free it under the walk. Nodes with few
// children, the common case, are held inline without touching the heap.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <cstddef>
#include <vector>

namespace engine {

class RetainedChildren
{
public:
    explicit RetainedChildren(const std::vector<Node*>& children) : _size(children.size())
    {
        if (_size > kInline) {
            _overflow.assign(children.begin(), children.end());
            return;
        }
        for (size_t i = 0; i < _size; ++i) {
            _inline[i] = children[i];
        }
    }
    RetainedChildren(const RetainedChildren&) = delete;
    RetainedChildren& operator=(const RetainedChildren&) = delete;

    const RefPtr<Node>* begin() const { return _size > kInline ? _overflow.data() : _inline; }
    const RefPtr<Node>* end() const { return begin() + _size; }

private:
    static constexpr size_t kInline = 8;
    RefPtr<Node> _inline[kInline];
    std::vector<RefPtr<Node>> _overflow;
    size_t _size;
};

} // namespace engine
