#include "log/parallel_scan.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "host/interrupts.h"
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
  void SeekTo(std::uint64_t offset) override { at_ = offset; }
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
  // Set when the stretch met no date line to start from within ScanOptions::headBytes, or a
  // line longer than that: the joining thread then reads the bytes [begin, end) itself.
  bool readByJoiner = false;
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  bool stoppedAtCtrlZ = false;
  bool heldLastLine = false;    // the last stretch held an unended last line back
  bool lineFeedMayFollow = false;  // the last stretch read ended just past a CR that ended a line
  std::uint64_t endOffset = 0;  // where reading ended, for the last stretch read
  std::exception_ptr error;  // a ProgramError's line counts from the stretch's first line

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
LineReader StretchReader(const Settings& settings, host::InputFile& log, LineEnds ends, const EndMarkPlace& tail,
                         std::uint64_t begin, std::uint64_t end, std::size_t block) {
  LineReader reader(std::make_unique<FileStretch>(log, begin, end), block, ends);
  // Whether a Ctrl-Z ends the log was found once for the whole of it: no stretch reads on to
  // the end of the log for a Ctrl-Z before the run of mark bytes that the log ends with.
  reader.JudgeEndMarkIn(log, begin, tail.tailStart);
  if (end == kNoEnd && settings.UpdateLog) reader.HoldUnendedLastLine();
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
  StretchJudge(const Settings& settings, const PrefixIndex& prefixes, StretchResult& result, bool first,
               std::uint64_t headBytes)
      : result_(result),
        judge_(settings, prefixes, result.findings, settings.UpdateLog ? &result.kept : nullptr),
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

/// Reads and judges stretch `index` of `count` into `result`; an error is kept there.
void ScanStretch(const Settings& settings, const PrefixIndex& prefixes, host::InputFile& log, LineEnds ends,
                 const EndMarkPlace& tail, std::uint64_t size, const ScanOptions& options, std::size_t index,
                 std::size_t count, StretchResult& result) {
  const std::uint64_t stretchBytes = options.stretchBytes;
  result.findings = ScanFindings(RecordsKept::For(settings), true);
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
    LineReader reader = StretchReader(settings, log, ends, tail, begin, end, block);
    StretchJudge judge(settings, prefixes, result, index == 0, options.headBytes);
    try {
      reader.ForEachLine([&judge](std::string_view line) { judge.Judge(line); });
    } catch (const LeftToJoiner&) {
      // Holding its lines would take memory without bound: the joining thread reads them.
      const std::uint64_t from = result.begin, to = result.end;
      result.Clear();
      result.readByJoiner = true;
      result.begin = from;
      result.end = to;
      return;
    }
    judge.Finish();
    result.NoteEndOf(reader);
  } catch (...) {
    result.error = std::current_exception();
  }
}

/// Reads and judges a stretch on the joining thread, in one pass, as a thread would have.
void JoinStretchReadHere(const Settings& settings, host::InputFile& log, LineEnds ends, const EndMarkPlace& tail,
                         LineJudge& judge, StretchResult& result) {
  LineReader reader = StretchReader(settings, log, ends, tail, result.begin, result.end, LineReader::kBlockSize);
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
// stretch (what is kept, how costs are added) and for the log's place, which JudgeLog sets
// once the last stretch is in (and ScanLog the file it holds). A field added to them must be
// joined there too: the size tells, where it is known (a 64-bit build with GNU's library).
#if defined(__GLIBCXX__) && __SIZEOF_POINTER__ == 8
static_assert(sizeof(ScanFindings) == 376, "a field of ScanFindings is new: join it in JoinFindings");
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
void JoinStretch(const Settings& settings, host::InputFile& log, LineEnds ends, const EndMarkPlace& tail,
                 LineJudge& judge, StretchResult& result, ScanFindings& findings, KeptLines* update) {
  if (result.readByJoiner) return JoinStretchReadHere(settings, log, ends, tail, judge, result);
  const std::size_t headLines = result.started ? result.startLine : result.head.size();
  for (std::size_t i = 0; i < headLines; ++i) judge.Judge(result.head[i]);
  // The stretch's own judgement counts its lines from the stretch's first line.
  const std::uint64_t linesBefore = judge.lineNumber() - headLines;
  JoinFindings(findings, std::move(result.findings), linesBefore);
  if (update != nullptr) {
    for (std::size_t i = 0; i < result.kept.size(); ++i) update->Keep(result.kept[i]);
  }
  if (result.error) {
    try {
      std::rethrow_exception(result.error);
    } catch (ProgramError& error) {
      if (error.line() != 0) error.SetLine(linesBefore + error.line());
      if (error.dateLine() != 0) error.SetDateLine(linesBefore + error.dateLine());
      throw;
    }
  }
  judge.CountLines(result.lines - headLines);
  if (result.started) {
    result.position.dateLineNumber += linesBefore;
    judge.MoveTo(result.position);
  }
}

/// Threads that run a pool's work. They take interrupts held: only the main thread handles
/// them. As many start as can; the pool tells them to stop before it joins them.
class PoolThreads {
 public:
  void Start(unsigned count, const std::function<void()>& work) {
    host::InterruptsHeld held;
    try {
      threads_.reserve(count);
      for (unsigned i = 0; i < count; ++i) threads_.emplace_back(work);
    } catch (...) {
      // The threads started so far do the work; with none, the caller works alone.
    }
  }
  /// Sets the pool's `stopping` under its mutex, wakes the threads that wait for room, and
  /// joins them.
  void Stop(std::mutex& mutex, bool& stopping, std::condition_variable& room) {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    room.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }
  bool Running() const { return !threads_.empty(); }

 private:
  std::vector<std::thread> threads_;
};

/// The threads that scan stretches, each taking the next one not yet taken, never more than a
/// few ahead of the joining thread, so that results wait in memory only briefly.
class StretchPool {
 public:
  StretchPool(const Settings& settings, const PrefixIndex& prefixes, host::InputFile& log, LineEnds ends,
              const ScanOptions& options)
      : settings_(settings), prefixes_(prefixes), log_(log), ends_(ends), options_(options), size_(log.Size()),
        tail_(FindEndMark(log, size_)),
        count_(static_cast<std::size_t>((size_ + options.stretchBytes - 1) / options.stretchBytes)),
        window_(2 * std::size_t{options.threads}), slots_(window_ + 1) {
    threads_.Start(options.threads, [this] { Work(); });
  }
  ~StretchPool() { threads_.Stop(mutex_, stopping_, room_); }

  bool Running() const { return threads_.Running(); }
  std::size_t Count() const { return count_; }
  const EndMarkPlace& Tail() const { return tail_; }

  /// Waits for stretch `index`, which is then the joining thread's alone.
  StretchResult& Take(std::size_t index) {
    Slot& slot = SlotOf(index);
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return slot.done; });
    joined_ = index;
    room_.notify_all();
    return slot.result;
  }
  /// Empties the slot of a joined stretch for the stretch that comes to use it next.
  void Release(std::size_t index) {
    Slot& slot = SlotOf(index);
    slot.result.Clear();
    std::lock_guard lock(mutex_);
    slot.done = false;
  }

 private:
  void Work() {
    for (;;) {
      std::size_t index;
      {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return stopping_ || next_ >= count_ || next_ <= joined_ + window_; });
        if (stopping_ || next_ >= count_) return;
        index = next_++;
      }
      Slot& slot = SlotOf(index);
      ScanStretch(settings_, prefixes_, log_, ends_, tail_, size_, options_, index, count_, slot.result);
      {
        std::lock_guard lock(mutex_);
        slot.done = true;
      }
      ready_.notify_all();
    }
  }

  const Settings& settings_;
  const PrefixIndex& prefixes_;
  host::InputFile& log_;
  const LineEnds ends_;
  const ScanOptions options_;
  const std::uint64_t size_;
  const EndMarkPlace tail_;  // of the log's first size_ bytes
  const std::size_t count_;
  const std::size_t window_;
  PoolThreads threads_;

  std::mutex mutex_;
  std::condition_variable ready_;  // a result has come
  std::condition_variable room_;   // a result was taken, or the pool stops
  /// A stretch's result, written by the thread that scans it until it is done, then by the
  /// joining thread only. A thread takes stretch n only when n - slots_.size() has been
  /// joined and released, so that stretches use the slots in turn, and their buffers again.
  struct Slot {
    StretchResult result;
    bool done = false;
  };
  Slot& SlotOf(std::size_t index) { return slots_[index % slots_.size()]; }
  std::vector<Slot> slots_;
  std::size_t next_ = 0;
  std::size_t joined_ = 0;
  bool stopping_ = false;
};

/// The threads that make the parts of MakeInOrder, each taking the next part not yet made,
/// never more than `window` ahead of the part taken last.
class PartPool {
 public:
  PartPool(std::size_t count, unsigned threads, std::size_t window, const std::function<void(std::size_t)>& make)
      : count_(count), window_(window), make_(make), slots_(window) {
    threads_.Start(threads, [this] { Work(); });
  }
  ~PartPool() { threads_.Stop(mutex_, stopping_, room_); }

  bool Running() const { return threads_.Running(); }

  /// Waits for part `index` and hands it to `take`; raises what its making raised.
  void Take(std::size_t index, const std::function<void(std::size_t)>& take) {
    Slot& slot = slots_[index % window_];
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [&] { return slot.done; });
    }
    if (slot.error) std::rethrow_exception(slot.error);
    take(index);
    {
      std::lock_guard lock(mutex_);
      slot.done = false;
      taken_ = index + 1;
    }
    room_.notify_one();  // one more part may be made
  }

 private:
  void Work() {
    for (;;) {
      std::size_t index;
      {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return stopping_ || next_ >= count_ || next_ < taken_ + window_; });
        if (stopping_ || next_ >= count_) return;
        index = next_++;
      }
      Slot& slot = slots_[index % window_];
      try {
        make_(index);
      } catch (...) {
        slot.error = std::current_exception();
      }
      {
        std::lock_guard lock(mutex_);
        slot.done = true;
      }
      ready_.notify_one();  // only the calling thread waits for it
    }
  }

  const std::size_t count_;
  const std::size_t window_;
  const std::function<void(std::size_t)>& make_;
  PoolThreads threads_;

  std::mutex mutex_;
  std::condition_variable ready_;  // a part was made
  std::condition_variable room_;   // a part was taken, or the pool stops
  /// A part's state, written by the thread that makes it until it is done, then by the
  /// calling thread only.
  struct Slot {
    bool done = false;
    std::exception_ptr error;
  };
  std::vector<Slot> slots_;
  std::size_t next_ = 0;   // the next part to make
  std::size_t taken_ = 0;  // the parts taken so far
  bool stopping_ = false;
};

}  // namespace

PartOptions DefaultPartOptions() {
  PartOptions options;
  options.threads = DefaultScanOptions().threads;
  return options;
}

void MakeInOrder(std::size_t count, unsigned threads, std::size_t window,
                 const std::function<void(std::size_t)>& make, const std::function<void(std::size_t)>& take) {
  if (threads > 1 && count > 1 && window > 0) {
    PartPool pool(count, static_cast<unsigned>(std::min<std::size_t>(threads, count)), window, make);
    if (pool.Running()) {
      for (std::size_t index = 0; index < count; ++index) pool.Take(index, take);
      return;
    }
  }
  for (std::size_t index = 0; index < count; ++index) {
    make(index);
    take(index);
  }
}

ScanOptions DefaultScanOptions() {
  ScanOptions options;
  options.threads = std::clamp(host::UsableProcessors(), 1u, 16u);
  return options;
}

ScanFindings JudgeLog(const Settings& settings, std::unique_ptr<host::InputFile> log, const ScanOptions& options,
                      UpdateFile* update) {
  // One for the whole run, shared by its threads.
  const PrefixIndex prefixes(settings.Prefixes, settings.PrefixNodes, kZoneStarts);
  if (options.threads <= 1 || options.stretchBytes == 0 || log->Size() / 2 < options.stretchBytes) {
    return JudgeInOnePass(settings, prefixes, std::move(log), update);
  }
  const LineEnds ends = DetectLineEnds(*log);
  StretchPool pool(settings, prefixes, *log, ends, options);
  if (!pool.Running()) return JudgeInOnePass(settings, prefixes, std::move(log), update);
  if (update != nullptr) update->UseLineEnds(ends);
  ScanFindings findings(RecordsKept::For(settings));
  UpdateLines updateLines(update);
  KeptLines* const kept = update != nullptr ? &updateLines : nullptr;
  LineJudge judge(settings, prefixes, findings, kept);
  bool heldLastLine = false;
  for (std::size_t index = 0; index < pool.Count(); ++index) {
    StretchResult& result = pool.Take(index);
    JoinStretch(settings, *log, ends, pool.Tail(), judge, result, findings, kept);
    // The stretch read furthest is the one that read on to the end.
    if (result.endOffset >= findings.Log.judgedEnd) findings.Log.lineFeedMayFollow = result.lineFeedMayFollow;
    findings.Log.judgedEnd = std::max(findings.Log.judgedEnd, result.endOffset);
    heldLastLine = heldLastLine || result.heldLastLine;
    if (result.stoppedAtCtrlZ) {
      findings.Log.judgedEnd = result.endOffset;
      break;
    }
    pool.Release(index);
  }
  if (heldLastLine) judge.KeepDateLine();
  return findings;
}

}  // namespace calltab
