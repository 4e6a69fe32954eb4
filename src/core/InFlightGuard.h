#pragma once

// "One payment or write in flight." A button that pays, spends or sends a
// write asks begin() first and does nothing when it says no: while its show
// or request is outstanding, and for good once its popup is closing. The
// answer or a failure calls finish(); leaving calls closing(). Close and
// back buttons never ask.
class InFlightGuard {
public:
    // True when the work may start; the guard is then busy until finish().
    bool begin() {
        if (busy_ || closing_) return false;
        busy_ = true;
        return true;
    }
    void finish() { busy_ = false; }
    // An answer arrived: true when it answers work begun here and the popup
    // is not closing. The guard is free again either way.
    bool answer() {
        const bool own = busy_ && !closing_;
        busy_ = false;
        return own;
    }
    // The popup is on its way out: nothing starts again.
    void closing() { closing_ = true; }

    bool isBusy() const { return busy_; }
    bool isClosing() const { return closing_; }
    // Whether begin() would say yes.
    bool isFree() const { return !busy_ && !closing_; }

private:
    bool busy_ = false;
    bool closing_ = false;
};
