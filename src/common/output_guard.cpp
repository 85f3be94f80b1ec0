// The guard of the outputs (output_guard.h): open without emptying, look,
// compare, lock, then empty.

#include "output_guard.h"

#include <cerrno>
#include <cstring>

namespace {

// The most outputs and inputs one run has: tamarind's listing; the map's
// --output and --symbols; the check's listing and image.
constexpr int MOST_FILES = 4;

guard_outcome refusal(guard_verdict verdict, int output, int other = -1) {
    return guard_outcome{verdict, output, other, errno};
}

// Removes an output the run created, if the name still stands for the file
// the run opened; a name that now stands for another file is not touched.
// False when the removal failed.
bool remove_if_created(const guarded_output& output) {
    if (!output.created || output.name == nullptr) return true;
    file_facts now;
    if (output.facts.file && io_describe_name(output.name, now) == 0 && !same_regular_file(now, output.facts)) {
        return true;
    }
    return io_remove(output.name) == 0;
}

guard_outcome open_all(guarded_output* outputs, int count) {
    for (int i = 0; i < count; ++i) {
        outputs[i].stream = io_open_output(outputs[i].name, outputs[i].created);
        if (outputs[i].stream == nullptr) return refusal(guard_verdict::OPEN_FAILED, i);
    }
    return guard_outcome{};
}

guard_outcome describe_read_and_streams(const guard_request& request, file_facts* inputs, file_facts* streams) {
    for (int i = 0; i < request.input_count; ++i) {
        if (io_describe(request.inputs[i], inputs[i]) != 0) return refusal(guard_verdict::LOOK_FAILED, -1, i);
    }
    for (int i = 0; i < request.stream_count; ++i) {
        if (io_describe(request.streams[i], streams[i]) != 0) return refusal(guard_verdict::LOOK_FAILED, -1, i);
    }
    return guard_outcome{};
}

guard_outcome describe_outputs(const guard_request& request) {
    for (int i = 0; i < request.output_count; ++i) {
        if (io_describe(request.outputs[i].stream, request.outputs[i].facts) != 0) {
            return refusal(guard_verdict::LOOK_FAILED, i);
        }
    }
    return guard_outcome{};
}

// The first of `files` that is the same regular file as `facts`, or -1.
int same_as_any(const file_facts& facts, const file_facts* files, int count) {
    for (int i = 0; i < count; ++i) {
        if (same_regular_file(facts, files[i])) return i;
    }
    return -1;
}

// Compares the outputs, as `facts` describes them, with the inputs, with
// each other and with the streams.
guard_outcome compare_all(const guard_request& request, const file_facts* facts, const file_facts* inputs,
                          const file_facts* streams) {
    for (int i = 0; i < request.output_count; ++i) {
        int other = same_as_any(facts[i], inputs, request.input_count);
        if (other >= 0) return refusal(guard_verdict::IS_INPUT, i, other);
        other = same_as_any(facts[i], facts, i);
        if (other >= 0) return refusal(guard_verdict::IS_OUTPUT, i, other);
        other = same_as_any(facts[i], streams, request.stream_count);
        if (other >= 0) return refusal(guard_verdict::IS_STREAM, i, other);
    }
    return guard_outcome{};
}

// Before anything is opened or created: the outputs that exist already,
// looked at by name, compared as the open files will be, and two outputs
// that name one new file. A run refused here has created nothing; the
// comparison by the open descriptors that follows is the one that counts,
// and it refuses whatever changed in between.
guard_outcome look_before_creating(const guard_request& request, const file_facts* inputs, const file_facts* streams) {
    file_facts named[MOST_FILES];
    for (int i = 0; i < request.output_count; ++i) {
        if (io_describe_name(request.outputs[i].name, named[i]) != 0) {
            if (errno != ENOENT && errno != ENOTDIR) return refusal(guard_verdict::LOOK_FAILED, i);
            named[i] = file_facts{};
            for (int j = 0; j < i; ++j) {
                if (std::strcmp(request.outputs[i].name, request.outputs[j].name) == 0) {
                    return refusal(guard_verdict::IS_OUTPUT, i, j);
                }
            }
        }
    }
    return compare_all(request, named, inputs, streams);
}

// Locks the regular outputs in the order of their identities, so that two
// runs that write the same two files wait for each other instead of each
// holding one lock and waiting for the other.
guard_outcome lock_all(guarded_output* outputs, int count) {
    int order[MOST_FILES];
    for (int i = 0; i < count; ++i) order[i] = i;
    auto before = [&](int a, int b) {
        const file_facts& x = outputs[a].facts;
        const file_facts& y = outputs[b].facts;
        return x.device != y.device ? x.device < y.device : x.index < y.index;
    };
    for (int i = 1; i < count; ++i) {
        for (int j = i; j > 0 && before(order[j], order[j - 1]); --j) {
            int t = order[j];
            order[j] = order[j - 1];
            order[j - 1] = t;
        }
    }
    for (int k = 0; k < count; ++k) {
        int i = order[k];
        if (outputs[i].facts.regular && io_lock(outputs[i].stream) != 0) return refusal(guard_verdict::LOCK_FAILED, i);
    }
    return guard_outcome{};
}

guard_outcome empty_all(guarded_output* outputs, int count) {
    for (int i = 0; i < count; ++i) {
        // Also a file the run created: another run may have written it
        // between the creation and the lock.
        if (outputs[i].facts.regular && io_empty(outputs[i].stream) != 0) {
            return refusal(guard_verdict::EMPTY_FAILED, i);
        }
    }
    return guard_outcome{};
}

}  // namespace

guard_outcome guard_outputs(const guard_request& request) {
    file_facts inputs[MOST_FILES];
    file_facts streams[MOST_FILES];
    guard_outcome outcome;
    if (request.output_count > MOST_FILES || request.input_count > MOST_FILES || request.stream_count > MOST_FILES) {
        errno = EINVAL;
        outcome = refusal(guard_verdict::OPEN_FAILED, 0);
    }
    if (outcome.verdict == guard_verdict::WRITABLE) outcome = describe_read_and_streams(request, inputs, streams);
    if (outcome.verdict == guard_verdict::WRITABLE) outcome = look_before_creating(request, inputs, streams);
    if (outcome.verdict == guard_verdict::WRITABLE) outcome = open_all(request.outputs, request.output_count);
    if (outcome.verdict == guard_verdict::WRITABLE) outcome = describe_outputs(request);
    if (outcome.verdict == guard_verdict::WRITABLE) {
        file_facts opened[MOST_FILES];
        for (int i = 0; i < request.output_count; ++i) opened[i] = request.outputs[i].facts;
        outcome = compare_all(request, opened, inputs, streams);
    }
    if (outcome.verdict == guard_verdict::WRITABLE) outcome = lock_all(request.outputs, request.output_count);
    // An output that cannot be emptied is refused with the others still as
    // they were: emptying goes in the order of the outputs, and the first
    // that fails leaves every later one untouched. (An earlier one is
    // emptied already; it was to be written, and is removed when the run
    // created it.)
    if (outcome.verdict == guard_verdict::WRITABLE) outcome = empty_all(request.outputs, request.output_count);
    if (outcome.verdict != guard_verdict::WRITABLE) {
        outcome.not_removed = guard_abandon(request.outputs, request.output_count);
        if (outcome.not_removed >= 0) outcome.removal_error = errno;
    }
    return outcome;
}

int guard_abandon(guarded_output* outputs, int count) {
    int not_removed = -1;
    int error = 0;
    for (int i = 0; i < count; ++i) {
        if (outputs[i].stream == nullptr) continue;
        io_close(outputs[i].stream);
        outputs[i].stream = nullptr;
        if (!remove_if_created(outputs[i]) && not_removed < 0) {
            not_removed = i;
            error = errno;
        }
        outputs[i].created = false;
    }
    if (not_removed >= 0) errno = error;
    return not_removed;
}

bool stream_apart_from(FILE* stream, const file_facts* files, int count) {
    file_facts facts;
    return io_describe(stream, facts) == 0 && same_as_any(facts, files, count) < 0;
}
