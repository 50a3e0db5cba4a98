// The menu and level music: a tiny sequencer playing written parts (chords,
// bass, arpeggio, melody, drums) on a handful of synthesised instruments.
// Every note is rendered on its own and summed modulo the loop length, so a
// note ringing past the end sounds at the start and the loop has no seam.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "core/Numbers.h"
#include "core/audio/ClipSynth.h"
#include "core/audio/Synth.h"

namespace ch::synth {

namespace {

// The first five are pitched and ring for a tail after the held time; the rest are drums with a
// fixed length, for which render() ignores pitch and held time.
enum class Inst { Pad, Bass, Keys, Lead, Pluck, Kick, Snare, Hat, OpenHat, Shaker, Crash };

// Times are in beats, so the tempo matters just once, when renderSong() turns them into samples.
struct Note {
    double beat;   // from the start of the song
    double beats;  // held for
    int midi;
    float vel;
};

// The room receives reverb times gain, so changing the gain keeps the balance of dry and wet.
struct Part {
    Inst inst;
    float gain;
    float reverb;  // send to the room
    std::vector<Note> notes;
};

// Bars have four beats. The parts must fit bars * 4 beats, as renderSong() folds later notes back
// onto the start.
struct Song {
    double bpm;
    int bars;
    std::vector<Part> parts;
    float peak;
};

// ---- writing the parts -------------------------------------------------------

struct Chord {
    int root;   // pitch class, C = 0
    int third;  // 3 or 4 semitones
};

Chord chord(const std::string& s) {
    static const int kPc[] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    // The name must begin with a capital A to G, as the letter indexes the table directly. "Am"
    // gives root 9 and third 3.
    int pc = kPc[s[0] - 'A'];
    size_t i = 1;
    if (i < s.size() && s[i] == '#') pc += 1, ++i;
    // A flat adds 11 instead of taking 1 away, so the class stays positive for the modulo: "Bb" is
    // 11 + 11 = 22, which gives 10.
    if (i < s.size() && s[i] == 'b') pc += 11, ++i;
    const bool minor = i < s.size() && s[i] == 'm';
    return {pc % 12, minor ? 3 : 4};
}

std::vector<Chord> chords(const std::string& line) {
    std::istringstream in(line);
    std::vector<Chord> out;
    // Splitting on whitespace makes the double space between the halves of a progression harmless.
    for (std::string w; in >> w;) out.push_back(chord(w));
    return out;
}

// The pitch of class pc nearest above `low`.
int placeAbove(int pc, int low) {
    // The double modulo handles a negative difference: class 0 above 55 is -55, then -7, then 5,
    // giving 60. The result lies in low..low+11, and is low itself when the class already matches.
    int m = low + ((pc - low) % 12 + 12) % 12;
    return m;
}

// "E5:1.5 D5:.5 r:1 ..." from `startBeat`; returns the beat after the last.
double melody(Part& p, double startBeat, const std::string& line, float vel) {
    static const int kPc[] = {9, 11, 0, 2, 4, 5, 7};
    std::istringstream in(line);
    double beat = startBeat;
    for (std::string w; in >> w;) {
        // Each token needs a colon and a readable number after it, rests included.
        const size_t colon = w.find(':');
        const std::string name = w.substr(0, colon);
        const auto len = parseNumber(std::string_view(w).substr(colon + 1)).value();  // our own score
        if (name != "r") {
            int pc = kPc[name[0] - 'A'];
            size_t i = 1;
            if (name[i] == '#') pc += 1, ++i;
            if (name[i] == 'b') pc -= 1, ++i;
            // One digit is read, so octaves run from 0 to 9.
            const int octave = name[i] - '0';
            // C4 is 60 in this numbering, so "A4" gives 12 * 5 + 9 = 69. Holding for 95% of the
            // written length leaves a small gap that separates repeated notes.
            p.notes.push_back({beat, len * 0.95, 12 * (octave + 1) + pc, vel});
        }
        // Rests move the beat on too, though they add no note.
        beat += len;
    }
    return beat;
}

void padPart(Part& p, const std::vector<Chord>& cs, float vel) {
    for (size_t b = 0; b < cs.size(); ++b) {
        const Chord& c = cs[b];
        // The three tones are placed separately in 55..66, so chords change with small moves
        // instead of jumping with the root. C major comes out as 60, 64, 55.
        for (int iv : {0, c.third, 7}) p.notes.push_back({b * 4.0, 4.0, placeAbove((c.root + iv) % 12, 55), vel});
    }
}

// ---- instruments ---------------------------------------------------------------

float tailOf(Inst inst) {
    // These tails match the release at the end of each instrument's envelope in render(). Change
    // the two together: a shorter tail cuts the note off with a click, a longer one renders
    // silence.
    switch (inst) {
        case Inst::Pad: return 1.2f;
        case Inst::Keys: return 0.35f;
        case Inst::Lead: return 0.2f;
        case Inst::Pluck: return 0.3f;
        case Inst::Bass: return 0.08f;
        default: return 0.0f;
    }
}

float drumLength(Inst inst) {
    // Zero means a pitched instrument; render() tells the two kinds apart by it.
    switch (inst) {
        case Inst::Kick: return 0.45f;
        case Inst::Snare: return 0.3f;
        case Inst::Hat: return 0.08f;
        case Inst::OpenHat: return 0.35f;
        case Inst::Shaker: return 0.12f;
        case Inst::Crash: return 2.2f;
        default: return 0.0f;
    }
}

void render(Inst inst, double hz, float held, float vel, int rate, uint32_t seed, std::vector<float>& out) {
    const bool drum = drumLength(inst) > 0;
    const float length = drum ? drumLength(inst) : held + tailOf(inst);
    // Clears and resizes the caller's buffer, which renderSong() reuses from note to note.
    out.assign(static_cast<size_t>(length * rate) + 1, 0.0f);
    Noise noise(seed);
    switch (inst) {
        case Inst::Pad: {
            // Three detuned saws and a sub sine, opening slowly through a low-pass.
            const Adsr env{0.6f, 1.0f, 0.7f, 1.2f};
            Osc o[3], sub;
            // About 9 cents to either side: at 440 Hz the outer saws run near 437.7 and 442.3 and
            // beat slowly against the middle one.
            static constexpr double kDetune[3] = {-0.0052, 0.0, 0.0052};
            for (int k = 0; k < 3; ++k) {
                o[k].setFreq(hz * (1.0 + kDetune[k]), rate);
                // Scattered start phases keep the three saws from lining up at the start of the
                // note.
                o[k].setPhase(noise.unit());
            }
            sub.setFreq(hz * 0.5, rate);
            Svf lp;
            for (size_t i = 0; i < out.size(); ++i) {
                const float t = static_cast<float>(i) / rate;
                const float a = env.at(t, held);
                // The filter is retuned every 32 samples, under a millisecond at 44100 Hz, to save
                // the cost of doing it per sample. Its cutoff follows the envelope from 600 to
                // 1700 Hz.
                if (i % 32 == 0) lp.set(600.0 + 1100.0 * a, 0.8, rate);
                const float v = (o[0].saw() + o[1].saw() + o[2].saw()) * 0.33f + 0.3f * sub.sine();
                out[i] = a * lp.low(v) * vel;
            }
            break;
        }
        case Inst::Bass: {
            // Saw and square with a plucked filter, over a clean sub.
            const Adsr env{0.004f, 0.25f, 0.55f, 0.08f};
            Osc o, sub;
            o.setFreq(hz, rate);
            sub.setFreq(hz, rate);
            Svf lp;
            for (size_t i = 0; i < out.size(); ++i) {
                const float t = static_cast<float>(i) / rate;
                // The cutoff falls from 1720 Hz towards 220 Hz and is near 770 after 0.07 s, which
                // gives the pluck.
                if (i % 16 == 0) lp.set(220.0 + 1500.0 * std::exp(-t / 0.07f), 1.3, rate);
                const float v = 0.5f * o.saw() + 0.3f * o.square(0.5);
                // The sub bypasses the filter, so the note keeps its weight once the filter has
                // closed.
                out[i] = env.at(t, held) * (lp.low(v) + 0.6f * sub.sine()) * vel;
            }
            break;
        }
        case Inst::Keys: {
            // Two-operator FM electric piano with a short tine.
            const double c = hz / rate;
            Decay index(0.3f, rate, 1.6f), tineEnv(0.015f, rate, 0.07f), body(1.1f, rate);
            for (size_t i = 0; i < out.size(); ++i) {
                const float t = static_cast<float>(i) / rate;
                const double ph = c * static_cast<double>(i);
                const float mod = sinCycles(ph);
                // The modulation index is in radians and sinCycles() takes cycles, hence the
                // division. The constant 0.2 keeps a little colour after the index has died away.
                const float car = sinCycles(ph + (index.next() + 0.2f) * mod / kTwoPi);
                // A whole multiple of the note's frequency, so the tine stays in tune with it.
                const float tine = tineEnv.next() * sinCycles(14.0 * ph);
                float amp = std::min(1.0f, t / 0.003f) * body.next();
                // A straight fade from the moment of release, reaching zero 0.35 s later, where
                // the buffer ends.
                if (t > held) amp *= std::max(0.0f, 1.0f - (t - held) / 0.35f);
                out[i] = amp * (car + tine) * vel;
            }
            break;
        }
        case Inst::Lead: {
            // Triangle and a thin pulse, with vibrato that comes in as the note holds.
            const Adsr env{0.015f, 0.2f, 0.75f, 0.2f};
            Osc o;
            Svf lp;
            lp.set(2600, 0.8, rate);
            for (size_t i = 0; i < out.size(); ++i) {
                const float t = static_cast<float>(i) / rate;
                // No vibrato for the first 0.25 s, then a rise to the full 0.4% by 0.55 s; short
                // notes stay steady.
                const float depth = 0.004f * clamp01((t - 0.25f) / 0.3f);
                o.setFreq(hz * (1.0 + depth * sinCycles(5.2 * t)), rate);
                const double ph = o.phase();
                // Built from the oscillator's own phase, so it keeps step with the pulse: -1 at
                // phase 0, 1 at 0.5 and back to -1 at 1.
                const float tri = static_cast<float>(ph < 0.5 ? 4.0 * ph - 1.0 : 3.0 - 4.0 * ph);
                const float pulse = o.pulse(0.22);
                out[i] = env.at(t, held) * lp.low(0.7f * tri + 0.25f * pulse) * vel;
            }
            break;
        }
        case Inst::Pluck: {
            // Bright FM pluck for arpeggios.
            const double c = hz / rate;
            Decay index(0.05f, rate, 2.2f), body(0.22f, rate);
            for (size_t i = 0; i < out.size(); ++i) {
                const float t = static_cast<float>(i) / rate;
                const double ph = c * static_cast<double>(i);
                // The modulator runs at twice the note, and its index dies away faster than the
                // body, so the note starts bright and ends almost as a sine.
                const float car = sinCycles(ph + index.next() * sinCycles(2.0 * ph) / kTwoPi);
                float amp = std::min(1.0f, t / 0.002f) * body.next();
                if (t > held) amp *= std::max(0.0f, 1.0f - (t - held) / 0.3f);
                out[i] = amp * car * vel;
            }
            break;
        }
        case Inst::Kick: {
            // A sine that drops from 164 Hz to 44 Hz, with a click on top.
            double phase = 0;
            Decay sweep(0.03f, rate, 120.0f), body(0.22f, rate), click(0.002f, rate, 0.3f);
            for (size_t i = 0; i < out.size(); ++i) {
                // The phase is summed step by step because the frequency keeps falling;
                // multiplying the current frequency by time would bend the pitch wrongly.
                phase += (44.0 + sweep.next()) / rate;
                out[i] = vel * (body.next() * sinCycles(phase) + click.next() * noise.next());
            }
            break;
        }
        case Inst::Snare: {
            Svf bp;
            bp.set(3200, 0.8, rate);
            Decay toneEnv(0.045f, rate, 0.5f), rattleEnv(0.1f, rate, 1.6f);
            for (size_t i = 0; i < out.size(); ++i) {
                // A short 186 Hz tone is the drum's body, and filtered noise with a longer decay
                // is its rattle.
                const float tone = toneEnv.next() * sinCycles(186.0 * static_cast<double>(i) / rate);
                out[i] = vel * (tone + rattleEnv.next() * bp.band(noise.next()));
            }
            break;
        }
        case Inst::Hat:
        case Inst::OpenHat:
        case Inst::Shaker: {
            Svf f;
            // Three noise sounds share one loop and differ in decay, filter and attack; the
            // shaker's slower 12 ms rise makes it a swish instead of a tick.
            const float decay = inst == Inst::Hat ? 0.022f : inst == Inst::OpenHat ? 0.12f : 0.035f;
            f.set(inst == Inst::Shaker ? 6000 : 8000, inst == Inst::Shaker ? 1.5 : 0.7, rate);
            const float attack = inst == Inst::Shaker ? 0.012f : 0.001f;
            Decay env(decay, rate);
            for (size_t i = 0; i < out.size(); ++i) {
                const float t = static_cast<float>(i) / rate;
                const float n = inst == Inst::Shaker ? f.band(noise.next()) : f.high(noise.next());
                out[i] = vel * std::min(1.0f, t / attack) * env.next() * n;
            }
            break;
        }
        case Inst::Crash: {
            Svf hp, bp;
            hp.set(5000, 0.7, rate);
            bp.set(9000, 1.0, rate);
            Decay env(0.7f, rate);
            for (size_t i = 0; i < out.size(); ++i) {
                // One draw feeds both filters, so the two bands shape the same burst of noise.
                const float n = noise.next();
                out[i] = vel * env.next() * (hp.high(n) * 0.7f + bp.band(n) * 0.5f);
            }
            break;
        }
    }
}

// Renders the song as one loop. Empty if cancelled.
std::vector<float> renderSong(const Song& song, const Context& ctx) {
    const int rate = ctx.rate;
    const double secondsPerBeat = 60.0 / song.bpm;
    // Rounded once for the whole song: 64 beats at 100 bpm last 38.4 s, or 1693440 samples at
    // 44100 Hz.
    const size_t loop = static_cast<size_t>(std::lround(song.bars * 4 * secondsPerBeat * rate));
    std::vector<float> dry(loop, 0.0f), send(loop, 0.0f), note;
    uint32_t seed = 1;
    for (const Part& p : song.parts) {
        for (const Note& n : p.notes) {
            // Checked before each note, so a cancel waits for at most one note while the parts are
            // rendered; the room passes below run to their end.
            if (ctx.cancelled()) return {};
            // The seed depends on the note's place in the score alone, so drum hits differ from
            // one another yet come out the same on each rendering.
            render(p.inst, midiToHz(n.midi), static_cast<float>(n.beats * secondsPerBeat), n.vel, rate, ++seed * 2654435761u,
                   note);
            // Worked out from the beat itself, not added up from note to note, so rounding errors
            // do not gather. The modulo brings a start at or past the end back into the loop.
            size_t at = static_cast<size_t>(std::lround(n.beat * secondsPerBeat * rate)) % loop;
            for (float v : note) {
                dry[at] += p.gain * v;
                send[at] += p.reverb * p.gain * v;
                // Carries a ringing note over to the start, even if it is longer than the loop.
                if (++at == loop) at = 0;
            }
        }
    }
    // Two passes through the room so the tail of the end is heard at the start.
    Reverb room(rate, 0.85f, 0.3f);
    // The output of this pass is dropped; it serves to fill the room with the song's ending before
    // the second pass is kept.
    for (size_t i = 0; i < loop; ++i) room.process(send[i]);
    for (size_t i = 0; i < loop; ++i) dry[i] += room.process(send[i]);
    // Clipping comes before normalize(), which then sets the final level from the already rounded
    // peaks.
    for (float& v : dry) v = softClip(v * 1.2f);
    normalize(dry, song.peak);
    return dry;
}

// ---- the two songs ---------------------------------------------------------------

Song menuSong() {
    // Unhurried C major: the main tune, then a lift through the relative minor.
    Song s{100.0, 16, {}, 0.6f};
    // One chord per bar, so the count must equal the song's 16 bars; the drums count bars and the
    // other accompaniment counts chords.
    const auto cs = chords("C G Am F C G F G  Am F C G Am F G G");

    Part pad{Inst::Pad, 0.16f, 0.6f, {}};
    padPart(pad, cs, 0.8f);

    Part keys{Inst::Keys, 0.2f, 0.4f, {}};
    static constexpr int kArp[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    for (size_t b = 0; b < cs.size(); ++b) {
        const int base = placeAbove(cs[b].root, 53);
        // Open spacing of root, fifth, octave and the third above it: C gives 60, 67, 72, 76. The
        // third sits on top, clear of the low notes.
        const int tones[4] = {base, base + 7, base + 12, base + 12 + cs[b].third};
        for (int e = 0; e < 8; ++e)
            keys.notes.push_back({b * 4.0 + e * 0.5, 0.45, tones[kArp[e]], e % 2 ? 0.45f : 0.7f});
    }

    Part bass{Inst::Bass, 0.42f, 0.05f, {}};
    for (size_t b = 0; b < cs.size(); ++b) {
        // Roots fall in 36..47, below the other parts. C plays 36, 36, 43, 48: root twice, fifth,
        // octave.
        const int r = placeAbove(cs[b].root, 36);
        const double at = b * 4.0;
        bass.notes.push_back({at, 1.4, r, 0.9f});
        bass.notes.push_back({at + 1.5, 0.45, r, 0.6f});
        bass.notes.push_back({at + 2.0, 1.4, r + 7, 0.8f});
        bass.notes.push_back({at + 3.5, 0.45, r + 12, 0.6f});
    }

    Part lead{Inst::Lead, 0.36f, 0.45f, {}};
    // Nothing marks the bars in the score, so the lengths within a bar must add up to 4; a changed
    // length shifts the notes after it against the chords.
    melody(lead, 0,
           "E5:1.5 D5:.5 C5:1 G4:1  D5:1.5 E5:.5 D5:1 B4:1  C5:1.5 B4:.5 A4:1 E5:1  F5:2 E5:1 C5:1 "
           "E5:1 G5:1 E5:1 C5:1  D5:1.5 B4:.5 G4:2  A4:1 C5:1 F5:1 E5:1  D5:3 r:1 "
           "C5:1 E5:1 A5:1.5 G5:.5  F5:1 E5:1 C5:2  E5:1 G5:1 C6:1.5 B5:.5  B5:1 A5:.5 G5:.5 D5:2 "
           "C5:1 E5:1 A5:1 G5:1  A5:1.5 G5:.5 F5:1 C5:1  D5:1 G5:1 F5:1 D5:1  B4:2 D5:1 r:1",
           0.85f);

    Part kick{Inst::Kick, 0.34f, 0.0f, {}}, snare{Inst::Snare, 0.22f, 0.3f, {}}, shaker{Inst::Shaker, 0.22f, 0.2f, {}};
    for (int b = 0; b < s.bars; ++b) {
        kick.notes.push_back({b * 4.0, 0.1, 36, 0.9f});
        kick.notes.push_back({b * 4.0 + 2.0, 0.1, 36, 0.7f});
        // The off-beats are twice as loud as the beats, which gives the shaker its lilt.
        for (int e = 0; e < 8; ++e) shaker.notes.push_back({b * 4.0 + e * 0.5, 0.1, 0, e % 2 ? 0.9f : 0.45f});
        // The snare waits for the second half, so the tune lifts there.
        if (b >= 8) {
            snare.notes.push_back({b * 4.0 + 1.0, 0.1, 0, 0.6f});
            snare.notes.push_back({b * 4.0 + 3.0, 0.1, 0, 0.6f});
        }
    }
    // The order of parts feeds the note seeds in renderSong(), so moving one changes the noise in
    // the drums.
    s.parts = {pad, keys, bass, lead, kick, snare, shaker};
    return s;
}

Song levelSong() {
    // Driving A minor with a rock beat; the turnaround on E pulls back to the top.
    Song s{124.0, 16, {}, 0.6f};
    // Sixteen chords for sixteen bars again. E is major here, and its G# leads back to the A minor
    // at the top.
    const auto cs = chords("Am F C G Am F G E  F G Em Am F G E E");

    Part pad{Inst::Pad, 0.12f, 0.5f, {}};
    padPart(pad, cs, 0.8f);

    Part arp{Inst::Pluck, 0.13f, 0.35f, {}};
    static constexpr int kUpDown[8] = {0, 1, 2, 3, 2, 1, 2, 3};
    for (size_t b = 0; b < cs.size(); ++b) {
        const int base = placeAbove(cs[b].root, 57);
        // Close spacing of root, third, fifth and octave: Am gives 57, 60, 64, 69.
        const int tones[4] = {base, base + cs[b].third, base + 7, base + 12};
        for (int e = 0; e < 16; ++e)
            arp.notes.push_back({b * 4.0 + e * 0.25, 0.22, tones[kUpDown[e % 8]], e % 4 == 0 ? 0.9f : 0.55f});
    }

    Part bass{Inst::Bass, 0.34f, 0.05f, {}};
    // Semitones above the root for the eight half-beats of a bar: octave jumps on the third and
    // seventh, and a fifth leading into the next bar.
    static constexpr int kBassLine[8] = {0, 0, 12, 0, 0, 0, 12, 7};
    for (size_t b = 0; b < cs.size(); ++b) {
        const int r = placeAbove(cs[b].root, 36);
        for (int e = 0; e < 8; ++e) bass.notes.push_back({b * 4.0 + e * 0.5, 0.42, r + kBassLine[e], e % 2 ? 0.7f : 0.95f});
    }

    Part lead{Inst::Lead, 0.34f, 0.4f, {}};
    // As in the menu tune, the lengths in a bar must add up to 4 to stay with the chords.
    melody(lead, 0,
           "A4:.5 C5:.5 E5:.5 A5:1 G5:.5 E5:1  F5:.5 E5:.5 C5:.5 A4:1.5 r:1  G4:.5 C5:.5 E5:.5 G5:1 E5:.5 C5:1 "
           "D5:1 B4:.5 G4:.5 D5:1.5 r:.5  A4:.5 C5:.5 E5:.5 A5:1 B5:.5 C6:1  A5:1 F5:.5 C5:.5 F5:1.5 r:.5 "
           "G5:.5 F5:.5 D5:.5 B4:1 D5:.5 G5:1  G#5:2 E5:1 B4:1 "
           "C6:1 A5:.5 F5:.5 C5:1 F5:1  B5:1 G5:.5 D5:.5 B4:1 D5:1  G5:1.5 E5:.5 B4:1 E5:1  A5:1.5 G5:.5 E5:1 C5:1 "
           "F5:.5 G5:.5 A5:1 C6:1 A5:1  B5:.5 A5:.5 G5:1 D5:1 B4:1  G#5:1 B5:1 E5:1 G#5:1  B5:2 G#5:1 r:1",
           0.8f);

    Part kick{Inst::Kick, 0.38f, 0.0f, {}}, snare{Inst::Snare, 0.3f, 0.25f, {}};
    Part hat{Inst::Hat, 0.28f, 0.1f, {}}, open{Inst::OpenHat, 0.16f, 0.15f, {}}, crash{Inst::Crash, 0.2f, 0.3f, {}};
    for (int b = 0; b < s.bars; ++b) {
        const double at = b * 4.0;
        // The extra kick half a beat after the third beat pushes the bar forward.
        for (double k : {0.0, 2.0, 2.5}) kick.notes.push_back({at + k, 0.1, 0, 0.95f});
        for (double k : {1.0, 3.0}) snare.notes.push_back({at + k, 0.1, 0, 0.85f});
        for (int e = 0; e < 8; ++e) {
            // The open hat replaces the closed one on the last half-beat, so the two do not sound
            // together there.
            if (e == 7) open.notes.push_back({at + 3.5, 0.1, 0, 0.7f});
            else hat.notes.push_back({at + e * 0.5, 0.1, 0, e % 2 ? 0.9f : 0.55f});
        }
        // Marks the start of both halves; the one at bar 0 is also heard on each return of the
        // loop.
        if (b == 0 || b == 8) crash.notes.push_back({at, 0.1, 0, 0.9f});
        // A fill in the last bar: three hits at beats 3.25, 3.5 and 3.75 growing from 0.55 to
        // 0.85, following the regular snare on 3.
        if (b == 15)
            for (int f = 1; f < 4; ++f) snare.notes.push_back({at + 3.0 + f * 0.25, 0.1, 0, 0.4f + 0.15f * f});
    }
    s.parts = {pad, arp, bass, lead, kick, snare, hat, open, crash};
    return s;
}

}  // namespace

std::vector<float> menuMusic(const Context& ctx) { return renderSong(menuSong(), ctx); }
std::vector<float> levelMusic(const Context& ctx) { return renderSong(levelSong(), ctx); }

}  // namespace ch::synth
