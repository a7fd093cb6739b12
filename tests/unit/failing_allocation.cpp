/*
 * Replaces the global operator new and delete with versions built on malloc and free. While the
 * calling thread's flag is set, the throwing forms throw std::bad_alloc and the nothrow forms
 * return null. Deleting ignores the flag, so memory obtained earlier can still be released.
 */
#include "failing_allocation.h"

#include <cstdlib>
#include <new>

namespace tolv::testing {
thread_local bool fail_allocations = false;
}  // namespace tolv::testing

namespace {

void* allocate(std::size_t size) {
  if (tolv::testing::fail_allocations) throw std::bad_alloc();
  // malloc may return null for 0 bytes, which operator new must not do, so such a request asks for
  // 1.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* allocate_or_null(std::size_t size) noexcept {
  if (tolv::testing::fail_allocations) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate_or_null(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate_or_null(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
