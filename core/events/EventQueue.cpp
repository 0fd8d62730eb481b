#include "core/events/EventQueue.h"

#include "platform/win/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

CEventQueue::CEventQueue(size_t capacity, DropRule mayDrop)
    : m_capacity(capacity), m_mayDrop(mayDrop), m_tail(&m_stub), m_head(&m_stub)
{
    m_stub.next.store(nullptr, std::memory_order_relaxed);
}

CEventQueue::~CEventQueue()
{
    Clear();
}

size_t CEventQueue::GetCount() const
{
    const size_t used = m_inUse.load(std::memory_order_acquire);
    const size_t handled = m_handled.load(std::memory_order_acquire);
    return used > handled ? used - handled : 0;
}

bool CEventQueue::Reserve()
{
    size_t used = m_inUse.load(std::memory_order_relaxed);
    while (used < m_capacity) {
        if (m_inUse.compare_exchange_weak(used, used + 1, std::memory_order_relaxed))
            return true;
    }
    return false;
}

// Waits for room up to kPushWaitMs of the layer's clock; true once a node is
// reserved.
bool CEventQueue::WaitForRoom()
{
    // Room is usually made within microseconds: yield a little before sleeping.
    for (int spin = 0; spin < kSpinsBeforeSleep; ++spin) {
        std::this_thread::yield();
        if (Reserve())
            return true;
    }
    const ULONGLONG deadline = kavo::CClock::TickMs() + kPushWaitMs;
    m_waiters.fetch_add(1);
    std::unique_lock<std::mutex> hold(m_roomLock);
    bool reserved = Reserve();
    while (!reserved) {
        const ULONGLONG now = kavo::CClock::TickMs();
        if (now >= deadline)
            break;
        // The clock may be frozen and advanced by a test, so the bound is
        // looked at again after short slices.
        std::chrono::milliseconds slice(kavo::CClock::IsFrozen() ? 2 : 50);
        slice = std::min(slice, std::chrono::milliseconds(deadline - now));
        m_room.wait_for(hold, slice);
        reserved = Reserve();
    }
    hold.unlock();
    m_waiters.fetch_sub(1);
    return reserved;
}

CEventQueue::Node* CEventQueue::NewNode()
{
    const size_t index = std::hash<std::thread::id>{}(std::this_thread::get_id()) % kFreeLists;
    CFreeList& list = m_free[index];
    {
        std::lock_guard<std::mutex> guard(list.lock);
        if (Node* node = list.head) {
            list.head = node->next.load(std::memory_order_relaxed);
            --list.count;
            return node;
        }
    }
    // Left uninitialised but for its links: the record is copied over it.
    Node* node = new Node;
    node->freeList = index;
    return node;
}

void CEventQueue::Link(Node* node)
{
    node->next.store(nullptr, std::memory_order_relaxed);
    Node* previous = m_tail.exchange(node, std::memory_order_acq_rel);
    previous->next.store(node, std::memory_order_release);
}

bool CEventQueue::Push(const tagLogicMsg& record)
{
    if (!Reserve()) {
        const bool consumer = m_consumer.load(std::memory_order_relaxed) == std::this_thread::get_id();
        if (consumer || !WaitForRoom()) {
            if (m_mayDrop && m_mayDrop(record)) {
                m_dropped.fetch_add(1, std::memory_order_relaxed);
                m_droppedUntold.fetch_add(1, std::memory_order_relaxed);
                return false;
            }
            m_inUse.fetch_add(1, std::memory_order_relaxed);
        }
    }
    Node* node = NewNode();
    node->area.valid = 1;
    node->area.reserved = 0;
    std::memcpy(&node->area.msg, &record, sizeof(tagLogicMsg));
    Link(node);
    return true;
}

// The consumer's side of the linked list: the head is a record already
// taken (or the stub); the next node holds the record to hand on.
CEventQueue::Node* CEventQueue::TakeFront()
{
    m_consumer.store(std::this_thread::get_id(), std::memory_order_relaxed);
    Node* head = m_head;
    Node* next = head->next.load(std::memory_order_acquire);
    if (head == &m_stub) {
        if (next == nullptr) {
            ReturnDone();
            NoteDrained();
            return nullptr;
        }
        m_head = next;
        head = next;
        next = next->next.load(std::memory_order_acquire);
    }
    if (next == nullptr) {
        // The last node: the stub goes behind it so that it can be taken.
        // A producer half way through linking leaves it for the next drain.
        if (m_tail.load(std::memory_order_acquire) != head) {
            ReturnDone();
            return nullptr;
        }
        Link(&m_stub);
        next = head->next.load(std::memory_order_acquire);
        if (next == nullptr) {
            ReturnDone();
            return nullptr;
        }
    }
    m_head = next;
    m_handled.store(m_handled.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    return head;
}

void CEventQueue::Recycle(Node* node)
{
    node->next.store(nullptr, std::memory_order_relaxed);
    if (m_doneTail)
        m_doneTail->next.store(node, std::memory_order_relaxed);
    else
        m_done = node;
    m_doneTail = node;
    if (++m_doneCount >= kRecycleBatch)
        ReturnDone();
}

// Hands the handled nodes back to their producers' free lists up to the
// reserve, the rest to the allocator with no lock held, and wakes waiting
// producers.
void CEventQueue::ReturnDone()
{
    if (m_done == nullptr)
        return;
    Node* byList[kFreeLists] = {};
    size_t counts[kFreeLists] = {};
    const size_t count = m_doneCount;
    for (Node* node = m_done; node;) {
        Node* next = node->next.load(std::memory_order_relaxed);
        node->next.store(byList[node->freeList], std::memory_order_relaxed);
        byList[node->freeList] = node;
        ++counts[node->freeList];
        node = next;
    }
    m_done = nullptr;
    m_doneTail = nullptr;
    m_doneCount = 0;
    for (size_t i = 0; i < kFreeLists; ++i) {
        Node* chain = byList[i];
        if (chain == nullptr)
            continue;
        CFreeList& list = m_free[i];
        {
            std::lock_guard<std::mutex> guard(list.lock);
            while (chain && list.count < kNodesKeptPerList) {
                Node* next = chain->next.load(std::memory_order_relaxed);
                chain->next.store(list.head, std::memory_order_relaxed);
                list.head = chain;
                ++list.count;
                chain = next;
            }
        }
        DeleteChain(chain);
    }
    m_inUse.fetch_sub(count, std::memory_order_release);
    m_handled.store(m_handled.load(std::memory_order_relaxed) - count, std::memory_order_release);
    if (m_waiters.load() > 0) {
        std::lock_guard<std::mutex> hold(m_roomLock);
        m_room.notify_all();
    }
}

void CEventQueue::NoteDrained()
{
    // Read before it is taken: the drain looks here every time it finds the queue empty.
    if (m_droppedUntold.load(std::memory_order_relaxed) == 0)
        return;
    const uint64_t untold = m_droppedUntold.exchange(0, std::memory_order_relaxed);
    if (untold > 0)
        std::fprintf(stderr, "event queue was full (%zu records): %llu notifications dropped\n", m_capacity,
                     static_cast<unsigned long long>(untold));
}

void CEventQueue::DeleteChain(Node* node)
{
    while (node) {
        Node* next = node->next.load(std::memory_order_relaxed);
        delete node;
        node = next;
    }
}

void CEventQueue::Clear()
{
    while (Node* node = TakeFront())
        Recycle(node);
    ReturnDone();
    for (CFreeList& list : m_free) {
        Node* chain = nullptr;
        {
            std::lock_guard<std::mutex> guard(list.lock);
            chain = list.head;
            list.head = nullptr;
            list.count = 0;
        }
        DeleteChain(chain);
    }
}
