#pragma once

#include "engine/scene/Node.h"

namespace engine {

// One row of a TableView; the table sets its index. Anchored lower-left.
class TableViewCell : public Node {
public:
    static TableViewCell* create();
    bool init() override { return true; }

    int getIdx() const { return idx_; }
    void setIdx(int idx) { idx_ = idx; }
    // Called when the cell goes back to the reuse queue.
    virtual void reset() { idx_ = -1; }

protected:
    TableViewCell() = default;

private:
    int idx_ = -1;
};

}  // namespace engine
