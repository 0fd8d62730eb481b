#pragma once

#include "core/events/KavoMsgArea.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

// The locked queue of event records between the producers (the device
// service's threads and the client's own workers) and the interface thread.
// The lock is held only to append one element or to take the head, never
// while a record is handled. Nodes come in blocks of ten and are reused.
class CEventQueue
{
public:
    CEventQueue() = default;
    ~CEventQueue();
    CEventQueue(const CEventQueue&) = delete;
    CEventQueue& operator=(const CEventQueue&) = delete;

    // Appends {valid 1, reserved 0, copy of the record} at the tail.
    void Push(const tagLogicMsg& record);
    // Copies the head into out and removes it; false when the queue is empty.
    bool PopFront(tagKavoMsgArea& out);
    size_t GetCount() const;
    // Discards every element without handing it on.
    void Clear();

private:
    struct Node
    {
        tagKavoMsgArea area;
        Node* next;
    };
    static constexpr size_t kNodesPerBlock = 10;
    // Blocks kept for reuse once the queue has drained; above this the
    // memory of a burst is given back.
    static constexpr size_t kBlocksKept = 16;

    Node* TakeFreeNode();
    void ReleaseBlocksIfIdle();

    mutable std::mutex m_lock;
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    Node* m_free = nullptr;
    size_t m_count = 0;
    std::vector<std::unique_ptr<Node[]>> m_blocks;
};
