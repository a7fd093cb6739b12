#include "check/effective_view.h"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "check/report.h"
#include "config/config_reader.h"
#include "conversion/conversion.h"
#include "lines/block_bits.h"
#include "platform/console.h"
#include "platform/path_syntax.h"

namespace tolv::check {

namespace {

constexpr std::size_t kOutputChunk = std::size_t{64} * 1024;

// What the first reading learns: enough to leave out the lines that a later
// one replaces, and to head the view, without keeping any line.
struct Plan {
  // Each setting has a keyword of its own, so its kind stands for it.
  std::array<std::optional<std::size_t>, kKeywordKinds> last_replacing{};
  std::size_t keyword_lines = 0;
  std::size_t lines_read = 0;
  std::size_t lines_kept = 0;
  std::size_t files_read = 0;
  std::uint64_t fingerprint = 14695981039346656037u;
  ConfigDirChoice choice = ConfigDirChoice::tolvane_unset;
  std::optional<std::string> tolvane;
  std::optional<std::string> prefix;
  std::set<char> drives;
};

// What a keyword line does, as far as the view must know. A line that
// changes nothing is left out: a rejected address, an address past the
// fifteenth, a Boss line without a net, an Include (its lines stand for it).
enum class Effect { none, kept, replaces };

// One reading of the configuration. The first (no plan) fills a Plan; the
// second, given it, writes the view: both see the same events, so the second
// knows of each replacing line whether it is the last of its keyword.
class EffectiveListener final : public ConversionListener {
 public:
  EffectiveListener(platform::CheckHost& host, const Plan* plan) : host_(host), plan_(plan) {}

  void config_dir_chosen(ConfigDirChoice why, const std::optional<std::string>& tolvane,
                         const std::optional<std::string>& prefix) override {
    seen_.choice = why;
    seen_.tolvane = tolvane;
    seen_.prefix = prefix;
    if (prefix) note_drive(*prefix);
  }
  void file_opened(const std::string& /*name*/, const std::string& path, int /*depth*/) override {
    ++seen_.files_read;
    note_drive(path);
    open_files_.push_back(path);
  }
  void file_finished(const std::string& /*path*/, std::size_t lines) override {
    seen_.lines_read += lines;
    if (!open_files_.empty()) open_files_.pop_back();
  }
  void include_passed_over(const std::string& /*name*/, const std::string& path, SkipReason /*why*/,
                           platform::Failure /*failure*/) override {
    note_drive(path);
  }
  void line_read(std::string_view raw, std::size_t number, bool cut) override {
    line_ = raw;
    line_number_ = number;
    line_cut_ = cut;
    address_stored_ = false;
    private_net_set_ = false;
  }
  void address_line(const AddressLine& line) override {
    address_stored_ = line.outcome == AddressOutcome::stored;
  }
  void private_net_set(const Keyword& /*keyword*/, std::int16_t /*net*/) override {
    private_net_set_ = true;
  }
  void directory_tested(const DirectoryTest& test) override { note_drive(test.normalised); }
  void setting_applied(const KeywordLine& line, const ControlRecord& /*record*/,
                       const ConversionState& /*state*/) override {
    const Keyword& keyword = line.keyword;
    if (keyword.kind == KeywordKind::include) return;
    // The line as the reader took it, up to a NUL byte.
    line_ = line_.substr(0, line.nul_at);
    has_nul_ = line.nul_at != std::string_view::npos;
    const Effect effect = effect_of(keyword.kind);
    const std::size_t ordinal = seen_.keyword_lines++;
    const auto index = static_cast<std::size_t>(keyword.kind);
    mix(index);
    mix(static_cast<std::size_t>(effect));
    mix_line();
    if (effect == Effect::replaces) seen_.last_replacing[index] = ordinal;
    const bool kept = effect == Effect::kept || (effect == Effect::replaces && plan_ != nullptr &&
                                                 plan_->last_replacing[index] == ordinal);
    if (effect == Effect::kept) ++seen_.lines_kept;
    if (kept && plan_ != nullptr) write_line();
  }

  const Plan& seen() const { return seen_; }
  // Lines of the view not yet written out.
  std::string& pending() { return pending_; }
  void flush() {
    platform::print(host_, platform::Stream::out, pending_, platform::kNativeLineEnd);
    pending_.clear();
  }

 private:
  Effect effect_of(KeywordKind kind) const {
    static_assert(kKeywordKinds == kSettingKinds + 3, "each kind that is no setting has a case");
    switch (kind) {
      case KeywordKind::default_zone:
        return Effect::kept;  // it changes how later address lines read
      case KeywordKind::address:
        return address_stored_ ? Effect::kept : Effect::none;
      case KeywordKind::boss:
        return private_net_set_ ? Effect::replaces : Effect::none;
      case KeywordKind::include:
        return Effect::none;
      default:
        return Effect::replaces;  // the last line of any other setting decides
    }
  }

  void write_line() {
    pending_ += "; " + shown(open_files_.empty() ? std::string() : open_files_.back()) + ":" +
                std::to_string(line_number_);
    if (line_cut_) pending_ += ", its first " + std::to_string(kMaxLineChars) + " characters";
    if (has_nul_) pending_ += ", up to its NUL byte";
    pending_ += "\n" + effective_line(line_, platform::kNativeLineEnd);
    if (pending_.size() >= kOutputChunk) flush();
  }

  void note_drive(std::string_view path) {
    if (platform::has_drive_prefix(path)) seen_.drives.insert(platform::ascii_upper(path[0]));
  }

  static constexpr std::uint64_t kPrime = 1099511628211u;
  void mix(std::size_t value) { seen_.fingerprint = (seen_.fingerprint ^ value) * kPrime; }
  // Eight bytes a step, as the fingerprint is only held against the other
  // reading's; in a local, which no store through the line's bytes changes.
  void mix_line() {
    std::uint64_t fingerprint = seen_.fingerprint;
    std::size_t at = 0;
    for (; at + 8 <= line_.size(); at += 8) {
      fingerprint = (fingerprint ^ lines::eight_bytes(line_.data() + at)) * kPrime;
    }
    for (; at < line_.size(); ++at) {
      fingerprint = (fingerprint ^ static_cast<unsigned char>(line_[at])) * kPrime;
    }
    seen_.fingerprint = fingerprint;
  }

  platform::CheckHost& host_;
  const Plan* plan_;
  Plan seen_;
  std::vector<std::string> open_files_;
  std::string_view line_;  // valid until the reader reads on
  std::size_t line_number_ = 0;
  bool line_cut_ = false;
  bool has_nul_ = false;
  bool address_stored_ = false;
  bool private_net_set_ = false;
  std::string pending_;
};

std::string header(platform::CheckHost& host, const Plan& plan) {
  std::string out = "; The configuration as tolvctl sees it (tolvcheck --effective).\n";
  out += "; TOLVANE: " + value_words(plan.tolvane) + "\n";
  out += "; current directory: " + shown(host.host_path(".").value_or("unknown")) + "\n";
  out += "; configuration directory: " + chosen_directory_words(plan.choice, plan.prefix) + "\n";
  for (const char letter : plan.drives) {
    const std::string root = std::string(1, letter) + ":\\";
    const std::optional<std::string> on_host = host.host_path(root);
    out += "; drive " + std::string(1, letter) + ": " +
           (!on_host           ? "is not mapped"
            : *on_host == root ? "is used"
                               : "is " + shown(*on_host)) +
           "\n";
  }
  if (plan.files_read == 0) out += "; neither Tolvane.Evt nor Tolvane.Cfg could be read\n";
  out += "; " + counted(plan.lines_read - plan.lines_kept, "line", "lines") + " of " +
         std::to_string(plan.lines_read) +
         " left out: lines tolvctl passes over, rejected lines,\n"
         ";   and settings that a later line of the same keyword replaces\n";
  return out;
}

}  // namespace

std::string effective_line(std::string_view text, std::string_view native_line_end) {
  std::string line(text);
  if (!line.empty() && line.back() == '\r' && native_line_end == "\n") line += '\r';
  return line + "\n";
}

// Two readings, so that no line need be kept however long the files are:
// the first learns which line of each setting is its last, the second
// writes the view. A file that changes in between is caught by the
// fingerprint of every keyword line and what it did.
int show_effective(platform::CheckHost& host) {
  EffectiveListener planning(host, nullptr);
  const Conversion first = convert_configuration(host, planning, LineFilter::keyword_lines);
  Plan plan = planning.seen();
  // The replacing lines that will be written are counted as kept too.
  for (const auto& last : plan.last_replacing) {
    if (last) ++plan.lines_kept;
  }

  EffectiveListener writing(host, &plan);
  writing.pending() = header(host, plan) + "\n";
  const Conversion second = convert_configuration(host, writing, LineFilter::keyword_lines);
  const Plan& again = writing.seen();
  int status = 0;
  if (again.fingerprint != plan.fingerprint || again.keyword_lines != plan.keyword_lines ||
      first.read_stop.has_value() != second.read_stop.has_value()) {
    writing.pending() +=
        "; the files changed while tolvcheck read them: this view may be wrong; run it again\n";
    status = 1;
  }
  if (second.read_stop) {
    writing.pending() += "; tolvctl stops here: " + shown(second.read_stop->message);
    if (second.read_stop->failure != platform::Failure::none) {
      writing.pending() +=
          " (" + std::string(platform::failure_text(second.read_stop->failure)) + ")";
    }
    writing.pending() += "\n";
    status = 1;
  }
  writing.flush();
  return status;
}

}  // namespace tolv::check
