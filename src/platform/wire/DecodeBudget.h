#pragma once
// Memory that decoded messages may hold at once in this process. A decoder
// takes from it as it allocates (the frame, array elements, texts) and gives
// it back when the message is done with, so that many large requests at once
// are refused instead of exhausting the memory of a server that serves
// everyone. Thread-safe.

#include <QtGlobal>

#include <atomic>

namespace qx::wire {

class DecodeBudget {
public:
    explicit DecodeBudget(qint64 capacityBytes) : m_capacity(capacityBytes) {}

    // The budget of this process's server (512 MB unless set).
    static DecodeBudget& process();

    void setCapacity(qint64 bytes) { m_capacity = bytes; }
    qint64 capacity() const { return m_capacity; }
    qint64 inUse() const { return m_inUse; }
    bool tryTake(qint64 bytes);
    void give(qint64 bytes) { m_inUse -= bytes; }

private:
    std::atomic<qint64> m_capacity;
    std::atomic<qint64> m_inUse{0};
};

// What one message took from a budget, given back when the claim ends. The
// budget is drawn on in slices (the last one only as large as still fits),
// so that decoding many small values does not contend for it on each.
class DecodeClaim {
public:
    explicit DecodeClaim(DecodeBudget& budget = DecodeBudget::process()) : m_budget(budget) {}
    ~DecodeClaim() { m_budget.give(m_drawn); }
    DecodeClaim(const DecodeClaim&) = delete;
    DecodeClaim& operator=(const DecodeClaim&) = delete;

    // Raises VariantError when the budget cannot spare the bytes.
    void take(qint64 bytes);
    qint64 bytes() const { return m_bytes; }

private:
    DecodeBudget& m_budget;
    qint64 m_bytes = 0;  // taken by the decoder
    qint64 m_drawn = 0;  // drawn from the budget: at least m_bytes
};

}  // namespace qx::wire
