#include "core/events/EventQueue.h"

#include <cstring>

CEventQueue::~CEventQueue()
{
    Clear();
}

CEventQueue::Node* CEventQueue::TakeFreeNode()
{
    if (m_free == nullptr) {
        auto block = std::make_unique<Node[]>(kNodesPerBlock);
        for (size_t i = 0; i < kNodesPerBlock; ++i) {
            block[i].next = m_free;
            m_free = &block[i];
        }
        m_blocks.push_back(std::move(block));
    }
    Node* node = m_free;
    m_free = node->next;
    return node;
}

void CEventQueue::Push(const tagLogicMsg& record)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Node* node = TakeFreeNode();
    node->area.valid = 1;
    node->area.reserved = 0;
    std::memcpy(&node->area.msg, &record, sizeof(tagLogicMsg));
    node->next = nullptr;
    if (m_tail)
        m_tail->next = node;
    else
        m_head = node;
    m_tail = node;
    ++m_count;
}

bool CEventQueue::PopFront(tagKavoMsgArea& out)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Node* node = m_head;
    if (node == nullptr)
        return false;
    std::memcpy(&out, &node->area, sizeof(tagKavoMsgArea));
    m_head = node->next;
    if (m_head == nullptr)
        m_tail = nullptr;
    node->next = m_free;
    m_free = node;
    --m_count;
    ReleaseBlocksIfIdle();
    return true;
}

size_t CEventQueue::GetCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_count;
}

void CEventQueue::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_head = nullptr;
    m_tail = nullptr;
    m_free = nullptr;
    m_count = 0;
    m_blocks.clear();
}

void CEventQueue::ReleaseBlocksIfIdle()
{
    // Every node is free when the queue is empty, so all blocks can go.
    if (m_count == 0 && m_blocks.size() > kBlocksKept) {
        m_head = nullptr;
        m_tail = nullptr;
        m_free = nullptr;
        m_blocks.clear();
    }
}
