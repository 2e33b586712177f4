#include "log/parallel_scan.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "host/ordered_pool.h"
#include "host/processors.h"
#include "log/frontdoor_log.h"
#include "log/line_judge.h"
#include "text/text_file.h"

namespace calltab {

namespace {

constexpr std::uint64_t kNoEnd = UINT64_MAX;
/// The reading block of a stretch's thread: small, since every thread has one.
constexpr std::size_t kStretchBlock = 64 * 1024;

/// A stretch's buffer larger than this is given back after the stretch is joined.
constexpr std::size_t kLargeBuffer = std::size_t{1} << 20;

/// Lines of any length, copied into one growing buffer: a stretch's head lines, and the lines
/// it keeps for the update until it is joined.
class LineStore : public KeptLines {
 public:
  void Keep(std::string_view line) override { push_back(line); }
  void push_back(std::string_view line) {
    lines_.emplace_back(bytes_.size(), line.size());
    bytes_.append(line);
  }
  std::size_t size() const { return lines_.size(); }
  std::string_view operator[](std::size_t i) const {
    return std::string_view(bytes_).substr(lines_[i].first, lines_[i].second);
  }
  /// Empties the store; its memory is kept for the next lines unless it grew beyond
  /// `keepBytes`.
  void Clear(std::size_t keepBytes) {
    if (bytes_.capacity() > keepBytes) bytes_ = std::string();
    if (lines_.capacity() * sizeof(lines_[0]) > keepBytes) lines_ = {};
    bytes_.clear();
    lines_.clear();
  }

 private:
  std::string bytes_;
  std::vector<std::pair<std::size_t, std::size_t>> lines_;
};

/// Bytes [begin, end) of a log shared by several threads, read as a file of its own.
class FileStretch : public host::InputFile {
 public:
  FileStretch(host::InputFile& file, std::uint64_t begin, std::uint64_t end)
      : file_(file), begin_(begin), end_(end) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t got = ReadAt(at_, buffer, size);
    at_ += got;
    return got;
  }
  std::uint64_t Size() override { return std::min(end_, file_.Size()) - begin_; }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    if (offset >= end_ - begin_) return 0;
    const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(size, end_ - begin_ - offset));
    return file_.ReadAt(begin_ + offset, buffer, room);
  }

 private:
  host::InputFile& file_;
  std::uint64_t begin_;
  std::uint64_t end_;
  std::uint64_t at_ = 0;
};

/// What the scan of one stretch found, for the joining thread.
struct StretchResult {
  // The stretch's lines from its start up to the one its own scan began with, which is
  // head[startLine] when it `started`. The joining thread judges the lines before that: all
  // of them when the stretch's scan could not begin.
  LineStore head;
  bool started = false;
  std::size_t startLine = 0;
  JudgePosition position;  // where the stretch's judgement ended

  /// What its own judgement found: the calls' costs are added when it is joined.
  ScanFindings findings;
  LineStore kept;

  std::uint64_t lines = 0;  // every line the stretch read
  // Set when the stretch met no date line to start from within ScanOptions::headBytes, a line
  // longer than that, or a line that raised an error: the joining thread then reads the bytes
  // [begin, end) itself.
  bool readByJoiner = false;
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  bool stoppedAtCtrlZ = false;
  bool heldLastLine = false;    // the last stretch held an unended last line back
  bool lineFeedMayFollow = false;  // the last stretch read ended just past a CR that ended a line
  std::uint64_t endOffset = 0;  // where reading ended, for the last stretch read
  // What ended its scan, but for a line's error: the joining thread reads such a stretch
  // itself, and raises the error with the line counted from the log's first.
  std::exception_ptr error;

  /// Empty again, for the next stretch, with the buffers of usual size kept: a thread then
  /// allocates nothing for a stretch, and memory stays where it was.
  void Clear() {
    head.Clear(kLargeBuffer);
    started = false;
    startLine = 0;
    findings = ScanFindings();
    lines = 0;
    readByJoiner = false;
    kept.Clear(kLargeBuffer);
    stoppedAtCtrlZ = false;
    heldLastLine = false;
    lineFeedMayFollow = false;
    endOffset = 0;
    error = nullptr;
  }
  /// Leaves the bytes [begin, end) to the joining thread, which reads them itself.
  void LeaveToJoiner() {
    const std::uint64_t from = begin, to = end;
    Clear();
    readByJoiner = true;
    begin = from;
    end = to;
  }
  /// Where and how the stretch's reader, which read from `begin`, ended.
  void NoteEndOf(LineReader& reader) {
    stoppedAtCtrlZ = reader.StoppedAtCtrlZ();
    heldLastLine = reader.HeldLastLine();
    lineFeedMayFollow = reader.LineFeedMayFollow();
    endOffset = begin + reader.EndOffset();
  }
};

/// A reader of the log's bytes [begin, end); the last stretch (end kNoEnd) of an update run
/// holds a last line without a line end back for the new log.
LineReader StretchReader(bool updates, host::InputFile& log, LineEnds ends, const EndMarkPlace& tail,
                         std::uint64_t begin, std::uint64_t end, std::size_t block) {
  LineReader reader(std::make_unique<FileStretch>(log, begin, end), block, ends);
  // Whether a Ctrl-Z ends the log was found once for the whole of it: no stretch reads on to
  // the end of the log for a Ctrl-Z before the run of mark bytes that the log ends with.
  reader.JudgeEndMarkIn(log, begin, tail.tailStart);
  if (end == kNoEnd && updates) reader.HoldUnendedLastLine();
  return reader;
}

/// Thrown when a stretch's head passes its bound, or a line does: a long line judged here would
/// be copied into the stretch's results and again into the joining thread's, while one pass
/// holds it only in its reader and as the current dial line.
struct LeftToJoiner {};

/// Judges the lines of one stretch. Its own judgement begins where the log's format says that
/// nothing depends on the stretches before (StretchStart); the lines before it are left to the
/// joining thread.
class StretchJudge {
 public:
  /// The first stretch starts where the joining thread starts: it judges all its lines itself.
  /// In an update run (`updates`) its kept lines are collected for the joining thread.
  StretchJudge(const Settings& settings, const PrefixIndex& prefixes, StretchResult& result, bool first,
               bool updates, std::uint64_t headBytes)
      : result_(result),
        judge_(settings, prefixes, result.findings, updates ? &result.kept : nullptr),
        start_(settings),
        headBytes_(headBytes) {
    if (first) result_.started = true;
  }

  void Judge(std::string_view line) {
    if (line.size() > headBytes_) throw LeftToJoiner{};
    ++result_.lines;
    if (result_.started) {
      judge_.Judge(line);
      return;
    }
    // A held line takes its bytes and an entry of the store.
    heldBytes_ += line.size() + 2 * sizeof(std::size_t);
    if (heldBytes_ > headBytes_) throw LeftToJoiner{};
    result_.head.push_back(line);
    if (start_.Take(line, result_.head.size() - 1)) Start();
  }

  /// At the end of the stretch a date line with nothing after it that needs the dial line
  /// before it serves as well.
  void Finish() {
    if (!result_.started && start_.candidate()) Start();
    result_.position = judge_.Position();
  }

 private:
  void Start() {
    result_.started = true;
    const std::size_t candidate = *start_.candidate();
    result_.startLine = candidate;
    judge_.CountLines(candidate);  // the head lines before it, judged when the stretch is joined
    for (std::size_t i = candidate; i < result_.head.size(); ++i) judge_.Judge(result_.head[i]);
  }

  StretchResult& result_;
  LineJudge judge_;
  StretchStart start_;
  const std::uint64_t headBytes_;
  std::uint64_t heldBytes_ = 0;
};

/// Reads and judges stretch `index` of `count` of an update run (`updates`) or another into
/// `result`; an error is kept there.
void ScanStretch(const Settings& settings, const PrefixIndex& prefixes, host::InputFile& log, LineEnds ends,
                 const EndMarkPlace& tail, std::uint64_t size, const ScanOptions& options, bool updates,
                 std::size_t index, std::size_t count, StretchResult& result) {
  const std::uint64_t stretchBytes = options.stretchBytes;
  result.findings = ScanFindings(options.kept, true);
  try {
    const std::uint64_t nominal = index * stretchBytes;
    // No line begins after the end-of-file mark: the stretch that holds the mark is the last,
    // which holds an unended line before it back and reads on past it as one pass would.
    const std::uint64_t startsBelow = std::min(size, tail.mark);
    std::uint64_t begin = 0;
    if (index > 0) {
      std::optional<std::uint64_t> start =
          FindSureLineStart(log, nominal, std::min(nominal + stretchBytes, startsBelow), ends);
      if (!start) return;  // no line begins here: the stretch before reads on
      begin = *start;
    }
    std::uint64_t end = kNoEnd;  // the last stretch reads on to whatever the file holds then
    if (index + 1 < count) {
      if (std::optional<std::uint64_t> next = FindSureLineStart(log, nominal + stretchBytes, startsBelow, ends)) {
        end = *next;
      }
    }
    // A block need not be larger than the stretch it reads.
    const auto block = static_cast<std::size_t>(std::clamp<std::uint64_t>(stretchBytes, 16, kStretchBlock));
    result.begin = begin;
    result.end = end;
    LineReader reader = StretchReader(updates, log, ends, tail, begin, end, block);
    StretchJudge judge(settings, prefixes, result, index == 0, updates, options.headBytes);
    try {
      reader.ForEachLine([&judge](std::string_view line) { judge.Judge(line); });
      judge.Finish();
    } catch (const LeftToJoiner&) {
      // Holding its lines would take memory without bound: the joining thread reads them.
      return result.LeaveToJoiner();
    } catch (const ProgramError& error) {
      // A line's error, which counts the lines from the stretch's first: judged again on the
      // joining thread, it names the line as one pass does.
      if (error.line() == 0) throw;
      return result.LeaveToJoiner();
    }
    result.NoteEndOf(reader);
  } catch (...) {
    result.error = std::current_exception();
  }
}

/// Reads and judges a stretch on the joining thread, in one pass, as a thread would have.
void JoinStretchReadHere(bool updates, host::InputFile& log, LineEnds ends, const EndMarkPlace& tail,
                         LineJudge& judge, StretchResult& result) {
  LineReader reader = StretchReader(updates, log, ends, tail, result.begin, result.end, LineReader::kBlockSize);
  reader.ForEachLine([&judge](std::string_view line) { judge.Judge(line); });
  result.NoteEndOf(reader);
}

/// The lines of one kind that a stretch's warning tells of, added to the run's: the stretch's
/// first such line counted from the stretch's first line.
void AppendTally(LineTally& tally, const LineTally& stretch, std::uint64_t linesBefore) {
  if (tally.count == 0 && stretch.count > 0) tally.firstLine = linesBefore + stretch.firstLine;
  tally.count += stretch.count;
}

// Every field of the findings is joined below, but for what the run sets alike in every
// stretch (what is kept, how costs are added). A field added to them must be joined there
// too: the size tells, where it is known (a 64-bit build with GNU's library).
#if defined(__GLIBCXX__) && __SIZEOF_POINTER__ == 8
static_assert(sizeof(ScanFindings) == 288, "a field of ScanFindings is new: join it in JoinFindings");
#endif

/// What a stretch's own judgement found, taken into the run's findings as though one pass had
/// found it there: its costs added in the order of the log, its records and their texts taken
/// over, its tallies counted on from the `linesBefore` lines before it.
void JoinFindings(ScanFindings& findings, ScanFindings&& stretch, std::uint64_t linesBefore) {
  for (double cost : stretch.LaterCosts) findings.Count(cost);
  findings.Calls.Adopt(std::move(stretch.Calls));
  findings.Received.Adopt(std::move(stretch.Received));
  findings.Sent.Adopt(std::move(stretch.Sent));
  findings.Texts.Adopt(std::move(stretch.Texts));
  if (findings.UnmatchedCalls == 0) findings.FirstUnmatched = std::move(stretch.FirstUnmatched);
  findings.UnmatchedCalls += stretch.UnmatchedCalls;
  findings.SawDateLine = findings.SawDateLine || stretch.SawDateLine;
  AppendTally(findings.ChargesWithoutDial, stretch.ChargesWithoutDial, linesBefore);
  AppendTally(findings.FourDigitYears, stretch.FourDigitYears, linesBefore);
  AppendTally(findings.DatesWithoutComma, stretch.DatesWithoutComma, linesBefore);
}

/// Adds a stretch to the run in the order of the log: first its head lines, judged here,
/// then what its own judgement found. Raises the error that ended its scan.
void JoinStretch(host::InputFile& log, LineEnds ends, const EndMarkPlace& tail, LineJudge& judge,
                 StretchResult& result, ScanFindings& findings, KeptLines* update) {
  if (result.readByJoiner) return JoinStretchReadHere(update != nullptr, log, ends, tail, judge, result);
  const std::size_t headLines = result.started ? result.startLine : result.head.size();
  for (std::size_t i = 0; i < headLines; ++i) judge.Judge(result.head[i]);
  // The stretch's own judgement counts its lines from the stretch's first line.
  const std::uint64_t linesBefore = judge.lineNumber() - headLines;
  JoinFindings(findings, std::move(result.findings), linesBefore);
  if (update != nullptr) {
    for (std::size_t i = 0; i < result.kept.size(); ++i) update->Keep(result.kept[i]);
  }
  if (result.error) std::rethrow_exception(result.error);
  judge.CountLines(result.lines - headLines);
  if (result.started) {
    result.position.dateLineNumber += linesBefore;
    judge.MoveTo(result.position);
  }
}

/// The stretches scanned on the pool's threads, each into a slot of its own, never more than
/// a few ahead of the joining thread, so that results wait in memory only briefly.
class StretchPool {
 public:
  StretchPool(const Settings& settings, const PrefixIndex& prefixes, host::InputFile& log, LineEnds ends,
              const ScanOptions& options, bool updates)
      : size_(log.Size()),
        tail_(FindEndMark(log, size_)),
        count_(static_cast<std::size_t>((size_ + options.stretchBytes - 1) / options.stretchBytes)),
        results_(2 * std::size_t{options.threads} + 1),
        pool_(count_, options.threads, results_.size(), [this, &settings, &prefixes, &log, ends, options, updates](std::size_t index) {
          ScanStretch(settings, prefixes, log, ends, tail_, size_, options, updates, index, count_, ResultOf(index));
        }) {}

  bool Running() const { return pool_.Running(); }
  std::size_t Count() const { return count_; }
  const EndMarkPlace& Tail() const { return tail_; }

  /// Waits for stretch `index`, which is then the joining thread's alone.
  StretchResult& Take(std::size_t index) {
    pool_.Wait(index);
    return ResultOf(index);
  }
  /// Empties the slot of a joined stretch for the stretch that comes to use it next: the
  /// stretches use the slots in turn, and their buffers again.
  void Release(std::size_t index) {
    ResultOf(index).Clear();
    pool_.Release(index);
  }

 private:
  StretchResult& ResultOf(std::size_t index) { return results_[index % results_.size()]; }

  const std::uint64_t size_;
  const EndMarkPlace tail_;  // of the log's first size_ bytes
  const std::size_t count_;
  std::vector<StretchResult> results_;
  host::OrderedPool pool_;  // last: its threads stop before the rest goes
};

}  // namespace

ScanOptions DefaultScanOptions() {
  ScanOptions options;
  options.threads = std::clamp(host::UsableProcessors(), 1u, 16u);
  return options;
}

JudgedLog JudgeLog(const Settings& settings, std::unique_ptr<host::InputFile> log, const ScanOptions& options,
                   UpdateFile* update) {
  // One for the whole run, shared by its threads.
  PrefixIndex prefixes(settings.Prefixes, settings.PrefixNodes, kZoneStarts);
  for (const TariffPeriod& period : settings.Periods) prefixes.AddPeriod(period.FirstDay, period.Prefixes, period.PrefixNodes);
  const bool inStretches = options.threads > 1 && options.stretchBytes != 0 && log->Size() / 2 >= options.stretchBytes;
  // The new log's lines end as the log's do: in an update run the rule is found from the log's
  // bytes before a line is read, and the log is read by it. A report run in one pass leaves it
  // to its reader, which can read a pipe.
  const LineEnds ends = inStretches || update != nullptr ? DetectLineEnds(*log) : LineEnds::kFirstDecides;
  if (update != nullptr) update->UseLineEnds(ends);
  if (!inStretches) return JudgeInOnePass(settings, prefixes, std::move(log), ends, update, options.kept);
  StretchPool pool(settings, prefixes, *log, ends, options, update != nullptr);
  if (!pool.Running()) return JudgeInOnePass(settings, prefixes, std::move(log), ends, update, options.kept);
  JudgedLog judged{ScanFindings(options.kept), {}};
  UpdateLines updateLines(update);
  KeptLines* const kept = update != nullptr ? &updateLines : nullptr;
  LineJudge judge(settings, prefixes, judged.findings, kept);
  bool heldLastLine = false;
  JudgedEnd& end = judged.end;
  for (std::size_t index = 0; index < pool.Count(); ++index) {
    StretchResult& result = pool.Take(index);
    JoinStretch(*log, ends, pool.Tail(), judge, result, judged.findings, kept);
    // The stretch read furthest is the one that read on to the end.
    if (result.endOffset >= end.offset) end.lineFeedMayFollow = result.lineFeedMayFollow;
    end.offset = std::max(end.offset, result.endOffset);
    heldLastLine = heldLastLine || result.heldLastLine;
    if (result.stoppedAtCtrlZ) {
      end.offset = result.endOffset;
      break;
    }
    pool.Release(index);
  }
  if (heldLastLine) judge.KeepDateLine();
  return judged;
}

}  // namespace calltab
