#include "platform/win32/permissions.h"

#include <cstdint>
#include <vector>

namespace tolv::platform::win32 {
namespace {

using Descriptor = std::vector<unsigned char>;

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

// Of a Unix mode, what Wine shows a Windows program and lets it set: the
// read and write bits of the owner and of others. The owner's are the
// owner's own entry, as Wine writes it, not what Windows would also grant
// the owner through the entry for everyone.
constexpr unsigned kRead = 4;
constexpr unsigned kWrite = 2;

struct Classes {
  unsigned owner = 0;
  unsigned others = 0;
  bool operator==(const Classes& other) const {
    return owner == other.owner && others == other.others;
  }
};

unsigned bits_of(ACCESS_MASK mask) {
  return ((mask & FILE_READ_DATA) != 0 ? kRead : 0u) |
         ((mask & (FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0 ? kWrite : 0u);
}

// Neither right includes FILE_EXECUTE, which Wine would make an execute bit.
ACCESS_MASK rights_of(unsigned bits) {
  ACCESS_MASK mask = 0;
  if ((bits & kRead) != 0) mask |= FILE_READ_DATA | FILE_READ_EA | FILE_READ_ATTRIBUTES;
  if ((bits & kWrite) != 0) mask |= FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA;
  return mask == 0 ? 0 : mask | READ_CONTROL | SYNCHRONIZE;
}

// A SID of one sub-authority, as the well-known ones are.
SID well_known_sid(SID_IDENTIFIER_AUTHORITY authority, DWORD rid) {
  SID sid{};
  sid.Revision = SID_REVISION;
  sid.SubAuthorityCount = 1;
  sid.IdentifierAuthority = authority;
  sid.SubAuthority[0] = rid;
  return sid;
}

SID world_sid() { return well_known_sid(SECURITY_WORLD_SID_AUTHORITY, SECURITY_WORLD_RID); }

// The null SID: in no process's token, so Wine takes its entry for the
// owner's bits alone.
SID null_sid() { return well_known_sid(SECURITY_NULL_SID_AUTHORITY, SECURITY_NULL_RID); }

bool classes_of(Descriptor& descriptor, Classes& classes, PSID* owner_out = nullptr) {
  if (descriptor.empty()) return false;
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL dacl = nullptr;
  PSID owner = nullptr;
  if (!::GetSecurityDescriptorDacl(descriptor.data(), &present, &dacl, &defaulted) || !present ||
      dacl == nullptr || !::GetSecurityDescriptorOwner(descriptor.data(), &owner, &defaulted) ||
      owner == nullptr) {
    return false;
  }
  SID world = world_sid();
  unsigned granted[2] = {0, 0};
  unsigned denied[2] = {0, 0};
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* entry = nullptr;
    if (!::GetAce(dacl, i, &entry)) return false;
    const auto* header = static_cast<const ACE_HEADER*>(entry);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE && header->AceType != ACCESS_DENIED_ACE_TYPE) {
      continue;
    }
    auto* ace = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    const PSID sid = reinterpret_cast<PSID>(&ace->SidStart);
    const int which = ::EqualSid(sid, owner) ? 0 : ::EqualSid(sid, &world) ? 1 : -1;
    if (which < 0) continue;
    (header->AceType == ACCESS_ALLOWED_ACE_TYPE ? granted : denied)[which] |= bits_of(ace->Mask);
  }
  classes.owner = granted[0] & ~denied[0] & ~denied[1];
  classes.others = granted[1] & ~denied[1];
  if (owner_out != nullptr) *owner_out = owner;
  return true;
}

// The ways Wine can be asked for a mode. Wine makes the mode from a new
// list of rights: an entry for a SID of the process's token gives the owner
// and the group alike, one for everyone all three classes, and one for an
// owner outside the token the owner alone. Marking a file not read-only
// then gives the owner read and write, and write to others who may read
// unless the process's umask keeps it.
enum class Way {
  others_only,          // the owner and the group get nothing
  owner_only,           // the group and others get nothing
  owner_rw_and_others,  // others_only, then the owner's read and write
};

struct Attempt {
  Way way;
  Classes want;
};

std::size_t bit_count(const Classes& classes) {
  std::size_t count = 0;
  for (unsigned bits : {classes.owner, classes.others}) {
    count += ((bits & kRead) != 0 ? 1u : 0u) + ((bits & kWrite) != 0 ? 1u : 0u);
  }
  return count;
}

// The modes to try, nearest first: the old one where Wine can give it,
// else the owner's or the others' bits alone, the one that keeps more (the
// owner's when both keep as much), else nothing.
std::vector<Attempt> attempts_for(const Classes& old) {
  std::vector<Attempt> attempts;
  if (old.others == 0) {
    attempts.push_back({Way::owner_only, old});
  } else if (old.owner == 0) {
    attempts.push_back({Way::others_only, old});
  } else if (old.owner == (kRead | kWrite)) {
    attempts.push_back({Way::owner_rw_and_others, old});
  }
  const Attempt owner{Way::owner_only, {old.owner, 0}};
  const Attempt others{Way::others_only, {0, old.others}};
  if (bit_count(others.want) > bit_count(owner.want)) {
    attempts.push_back(others);
    attempts.push_back(owner);
  } else {
    attempts.push_back(owner);
    attempts.push_back(others);
  }
  attempts.push_back({Way::owner_only, {0, 0}});
  return attempts;
}

// Wine's call on the open handle; SetFileInformationByHandle is not on every
// Windows this program supports, and is only needed under Wine.
struct BasicInfo {
  LARGE_INTEGER creation_time;
  LARGE_INTEGER last_access_time;
  LARGE_INTEGER last_write_time;
  LARGE_INTEGER change_time;
  DWORD attributes;
};
using SetInformation = BOOL(WINAPI*)(HANDLE, int, void*, DWORD);
constexpr int kFileBasicInfo = 0;

bool set_attributes(HANDLE handle, DWORD attributes) {
  const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return false;
  const auto set_information = reinterpret_cast<SetInformation>(
      reinterpret_cast<void*>(::GetProcAddress(kernel, "SetFileInformationByHandle")));
  if (set_information == nullptr) return false;
  // Zero times are left as they are.
  BasicInfo info{};
  info.attributes = attributes | FILE_ATTRIBUTE_ARCHIVE;
  return set_information(handle, kFileBasicInfo, &info, sizeof info) != FALSE;
}

bool set_rights(HANDLE handle, PSID me, Way way, const Classes& want) {
  // Room for two entries of the largest SID.
  std::vector<unsigned char> list(sizeof(ACL) +
                                  2 * (sizeof(ACCESS_ALLOWED_ACE) + SECURITY_MAX_SID_SIZE));
  auto* acl = reinterpret_cast<PACL>(list.data());
  if (!::InitializeAcl(acl, static_cast<DWORD>(list.size()), ACL_REVISION)) return false;
  SECURITY_DESCRIPTOR descriptor{};
  if (!::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION)) return false;
  SID world = world_sid();
  SID nobody = null_sid();
  SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION;
  if (way == Way::owner_only) {
    if (want.owner != 0 &&
        !::AddAccessAllowedAce(acl, ACL_REVISION, rights_of(want.owner), &nobody)) {
      return false;
    }
    if (!::SetSecurityDescriptorOwner(&descriptor, &nobody, FALSE)) return false;
    what |= OWNER_SECURITY_INFORMATION;
  } else {
    // Denied first, so that the entry for everyone gives the owner nothing.
    if (!::AddAccessDeniedAce(acl, ACL_REVISION, rights_of(kRead | kWrite) | FILE_EXECUTE, me)) {
      return false;
    }
    if (want.others != 0 &&
        !::AddAccessAllowedAce(acl, ACL_REVISION, rights_of(want.others), &world)) {
      return false;
    }
  }
  return ::SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) &&
         ::SetKernelObjectSecurity(handle, what, &descriptor);
}

}  // namespace

bool running_under_wine() {
  static const bool wine = [] {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
  }();
  return wine;
}

void narrow_under_wine(HANDLE temporary, const std::wstring& target, DWORD attributes) {
  // Attributes first: marking a file not read-only may add mode bits.
  if (attributes != 0) (void)set_attributes(temporary, attributes);
  Descriptor old_descriptor = descriptor_of_file(target);
  Classes old;
  if (!classes_of(old_descriptor, old)) old = Classes{};
  Descriptor mine = descriptor_of_handle(temporary);
  Classes unused;
  PSID me = nullptr;
  if (!classes_of(mine, unused, &me)) return;
  for (const Attempt& attempt : attempts_for(old)) {
    if (!set_rights(temporary, me, attempt.way, attempt.want)) continue;
    if (attempt.way == Way::owner_rw_and_others && !set_attributes(temporary, attributes)) {
      continue;
    }
    // What Wine made of it, read back: the umask decides what marking the
    // file not read-only adds.
    Descriptor made = descriptor_of_handle(temporary);
    Classes got;
    if (classes_of(made, got) && got == attempt.want) return;
  }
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
