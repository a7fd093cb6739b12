#include "platform/win32/permissions.h"

#include <cstdint>
#include <vector>

namespace tolv::platform::win32 {
namespace {

using Descriptor = std::vector<unsigned char>;

// The rights that become mode bits under Wine.
constexpr ACCESS_MASK kDataRights =
    FILE_READ_DATA | FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_EXECUTE;
constexpr SECURITY_INFORMATION kWanted = DACL_SECURITY_INFORMATION | OWNER_SECURITY_INFORMATION;

Descriptor descriptor_of_file(const std::wstring& name) {
  DWORD needed = 0;
  (void)::GetFileSecurityW(name.c_str(), kWanted, nullptr, 0, &needed);
  Descriptor descriptor(needed);
  if (needed == 0 ||
      !::GetFileSecurityW(name.c_str(), kWanted, descriptor.data(), needed, &needed)) {
    descriptor.clear();
  }
  return descriptor;
}

Descriptor descriptor_of_handle(HANDLE handle) {
  DWORD needed = 0;
  (void)::GetKernelObjectSecurity(handle, kWanted, nullptr, 0, &needed);
  Descriptor descriptor(needed);
  if (needed == 0 ||
      !::GetKernelObjectSecurity(handle, kWanted, descriptor.data(), needed, &needed)) {
    descriptor.clear();
  }
  return descriptor;
}

struct Rights {
  PACL dacl = nullptr;
  PSID owner = nullptr;
};

bool rights_of(Descriptor& descriptor, Rights& rights) {
  if (descriptor.empty()) return false;
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  if (!::GetSecurityDescriptorDacl(descriptor.data(), &present, &rights.dacl, &defaulted) ||
      !present || rights.dacl == nullptr) {
    return false;
  }
  return ::GetSecurityDescriptorOwner(descriptor.data(), &rights.owner, &defaulted) != FALSE &&
         rights.owner != nullptr;
}

// The allowed entries of a list, one by one.
template <typename Visit>
void for_each_grant(PACL dacl, Visit visit) {
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* entry = nullptr;
    if (!::GetAce(dacl, i, &entry)) continue;
    const auto* header = static_cast<const ACE_HEADER*>(entry);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    visit(reinterpret_cast<PSID>(&allowed->SidStart), allowed->Mask);
  }
}

// What the list grants the trustee; the owner of one file stands for the
// owner of the other.
ACCESS_MASK granted(const Rights& rights, PSID trustee, bool is_owner) {
  ACCESS_MASK mask = 0;
  for_each_grant(rights.dacl, [&](PSID sid, ACCESS_MASK grant) {
    if (::EqualSid(sid, is_owner ? rights.owner : trustee)) mask |= grant;
  });
  return mask;
}

// Wine's calls on the open handle; SetFileInformationByHandle is not on
// every Windows this program supports, and is only needed under Wine.
struct BasicInfo {
  LARGE_INTEGER creation_time;
  LARGE_INTEGER last_access_time;
  LARGE_INTEGER last_write_time;
  LARGE_INTEGER change_time;
  DWORD attributes;
};
using SetInformation = BOOL(WINAPI*)(HANDLE, int, void*, DWORD);
constexpr int kFileBasicInfo = 0;

void give_owner_read_and_write(HANDLE handle) {
  const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return;
  const auto set_information = reinterpret_cast<SetInformation>(
      reinterpret_cast<void*>(::GetProcAddress(kernel, "SetFileInformationByHandle")));
  if (set_information == nullptr) return;
  // Zero times are left as they are; a file that is not read-only gives
  // its owner read and write.
  BasicInfo info{};
  info.attributes = FILE_ATTRIBUTE_ARCHIVE;
  (void)set_information(handle, kFileBasicInfo, &info, sizeof info);
}

}  // namespace

bool running_under_wine() {
  static const bool wine = [] {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
  }();
  return wine;
}

void narrow_under_wine(HANDLE temporary, const std::wstring& target) {
  Descriptor old_descriptor = descriptor_of_file(target);
  Descriptor new_descriptor = descriptor_of_handle(temporary);
  Rights old_rights;
  Rights new_rights;
  if (!rights_of(old_descriptor, old_rights) || !rights_of(new_descriptor, new_rights)) return;

  bool wider = false;
  for_each_grant(new_rights.dacl, [&](PSID sid, ACCESS_MASK grant) {
    const bool owner = ::EqualSid(sid, new_rights.owner) != FALSE;
    const ACCESS_MASK old_grant = granted(old_rights, sid, owner);
    wider = wider || (grant & kDataRights & ~old_grant) != 0;
  });
  if (!wider) return;

  // Room for every entry the new list has, each of the largest size.
  std::vector<unsigned char> list(sizeof(ACL) +
                                  new_rights.dacl->AceCount *
                                      (sizeof(ACCESS_ALLOWED_ACE) + SECURITY_MAX_SID_SIZE));
  auto* acl = reinterpret_cast<PACL>(list.data());
  if (!::InitializeAcl(acl, static_cast<DWORD>(list.size()), ACL_REVISION)) return;
  bool complete = true;
  for_each_grant(new_rights.dacl, [&](PSID sid, ACCESS_MASK grant) {
    // No entry for the owner: Wine would give the group the same.
    if (::EqualSid(sid, new_rights.owner)) return;
    const ACCESS_MASK both = grant & (granted(old_rights, sid, false) | ~kDataRights);
    if ((both & kDataRights) == 0) return;
    complete = complete && ::AddAccessAllowedAce(acl, ACL_REVISION, both, sid);
  });
  SECURITY_DESCRIPTOR narrowed{};
  if (!complete || !::InitializeSecurityDescriptor(&narrowed, SECURITY_DESCRIPTOR_REVISION) ||
      !::SetSecurityDescriptorDacl(&narrowed, TRUE, acl, FALSE) ||
      !::SetKernelObjectSecurity(temporary, DACL_SECURITY_INFORMATION, &narrowed)) {
    return;
  }
  give_owner_read_and_write(temporary);
}

void copy_access_rights(const std::wstring& target, const std::wstring& temporary) {
  DWORD needed = 0;
  (void)::GetFileSecurityW(target.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
  if (needed == 0) return;
  Descriptor descriptor(needed);
  if (::GetFileSecurityW(target.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), needed,
                         &needed)) {
    // Where the old rights cannot be set the new file keeps the directory's.
    (void)::SetFileSecurityW(temporary.c_str(), DACL_SECURITY_INFORMATION, descriptor.data());
  }
}

}  // namespace tolv::platform::win32
