/*
 * Supplies the expected table as one string constant that a test splits and compares; nothing is
 * parsed here. An entry's number is its position, so adding or removing a line shifts all later
 * ones: a line put in ahead of the filter entry, number 55, would make that entry 56 and move the
 * group boundaries with it. Keywords cannot serve as keys, since "lightning" appears in entries 1
 * and 52 with weights 2.3 and 1.9. Rules need an ordered list as well, because the triplet entry
 * names stutterTimeBpm seven times with different values.
 */
#pragma once

// The generator's keyword table as its design writes it, entry by entry in
// table order (timing 0-54, effect 55-117, intensity 118-155, genre 156-199,
// texture 200-287), kept apart from resources/keyword_table.txt so that a
// slip in either shows as a difference.
//
// One line per entry:  weight | keywords, in order | rules, in order
//
// A rule is a parameter ID, then "=min..max" (or "=value") where the design
// fixes the values, then "@p" or "@low-high" where it fixes the probability
// or bounds it. Where it fixes neither, the value must still lie inside the
// parameter's range (on its step where that is 1).
//
// {main other ...} is one module group: its main setting first, the others
// in any order, all of one probability; an "@" after the brace bounds that
// probability. A group is never likelier than the group before it.

namespace tamborel::test
{
// A raw string, so a comment placed inside would become data, and the text begins and ends with a
// line break that leaves blank pieces when split. Keywords contain spaces and hyphens, so only
// commas part them. Values split at the double dot: 31.25..125 runs from 31.25 to 125, and -20..-5
// keeps both signs. A single hyphen parts only the bounds after "@". In entry 57, {lopassFreq
// lopassMix}@1.0 {hipassFreq hipassMix}@0.6-0.8 leaves all four values free, makes the first group
// certain and holds the second between 0.6 and 0.8.
inline constexpr const char* expectedKeywordEntries = R"(
2.5 | instant, micro, tiny, minuscule, ultra fast | stutterTimeFree=1..10@1.0 stutterTimeBpm=0..2@1.0 refreshTimeFree=5..25@1.0 refreshTimeBpm=3..5@1.0
2.3 | lightning, blitz, frantic, manic, insane | stutterTimeFree=10..31@1.0 stutterTimeBpm=3..6@1.0 refreshTimeFree=25..62@1.0 refreshTimeBpm=6..8@1.0
2.0 | fast, quick, rapid, speedy, frenetic, hyperactive | stutterTimeFree=31..62@1.0 stutterTimeBpm=6..8@1.0 refreshTimeFree=62..125@1.0 refreshTimeBpm=8..10@1.0
1.8 | brisk, snappy, crisp, peppy, zippy | stutterTimeFree=62..125@1.0 stutterTimeBpm=8..11@1.0 refreshTimeFree=125..250@1.0 refreshTimeBpm=10..13@1.0
1.6 | moderate, medium fast, active, lively, energetic | stutterTimeFree=125..200@1.0 stutterTimeBpm=10..12@1.0 refreshTimeFree=200..375@1.0 refreshTimeBpm=12..15@1.0
1.4 | normal, standard, regular, typical, average, balanced | stutterTimeFree=200..375@1.0 stutterTimeBpm=12..16@1.0 refreshTimeFree=375..500@1.0 refreshTimeBpm=14..17@1.0
1.3 | relaxed, easy, comfortable, laid back, chill, casual | stutterTimeFree=375..500@1.0 stutterTimeBpm=15..17@1.0 refreshTimeFree=500..750@1.0 refreshTimeBpm=16..19@1.0
1.2 | slow, unhurried, leisurely, gentle, calm, peaceful | stutterTimeFree=500..750@1.0 stutterTimeBpm=17..19@1.0 refreshTimeFree=750..1000@1.0 refreshTimeBpm=18..20@1.0
1.1 | very slow, sluggish, languid, lethargic, drowsy | stutterTimeFree=750..1000@1.0 stutterTimeBpm=19..21@1.0 refreshTimeFree=1000..1500@1.0 refreshTimeBpm=20..22@1.0
1.0 | long, extended, prolonged, drawn out, sustained | stutterTimeFree=1000..2000@1.0 stutterTimeBpm=20..22@1.0 refreshTimeFree=1500..3000@1.0 refreshTimeBpm=21..22@1.0
0.9 | very long, stretched, marathon, endless, eternal | stutterTimeFree=2000..4000@1.0 stutterTimeBpm=21..22@1.0 refreshTimeFree=3000..6000@1.0 refreshTimeBpm=22@1.0
0.8 | ultra long, infinite, massive, giant, enormous, huge | stutterTimeFree=4000..8000@1.0 stutterTimeBpm=22@1.0 refreshTimeFree=6000..10000@1.0 refreshTimeBpm=22@1.0
1.5 | rhythmic, beat, synced, musical, tempo, groove, metric, quantized | stutterSync=1@1.0 refreshSync=1@1.0 stutterTimeBpm=10..16@1.0 refreshTimeBpm=14..18@1.0
1.4 | triplet, triplets, swing, shuffled, jazzy | stutterSync=1@1.0 refreshSync=1@1.0 stutterTimeBpm=0@0.3 stutterTimeBpm=3@0.3 stutterTimeBpm=6@0.4 stutterTimeBpm=9@1.0 stutterTimeBpm=12@1.0 stutterTimeBpm=15@0.8 stutterTimeBpm=18@0.6
1.3 | dotted, dot, extended note, elongated | stutterSync=1@1.0 refreshSync=1@1.0 stutterTimeBpm=2@0.3 stutterTimeBpm=5@0.3 stutterTimeBpm=8@0.4 stutterTimeBpm=11@1.0 stutterTimeBpm=14@1.0 stutterTimeBpm=17@0.8 stutterTimeBpm=20@0.6
1.2 | straight, even, regular, consistent, steady | stutterSync=1@1.0 refreshSync=1@1.0 stutterTimeBpm=1@0.2 stutterTimeBpm=4@0.3 stutterTimeBpm=7@0.4 stutterTimeBpm=10@1.0 stutterTimeBpm=13@1.0 stutterTimeBpm=16@0.8 stutterTimeBpm=19@0.6 stutterTimeBpm=21@0.4
1.6 | choppy, staccato, sharp, cut, sliced, fragmented | stutterTimeFree=20..100@1.0 refreshTimeFree=50..200@1.0 stutterTimeBpm=4..10@1.0 refreshTimeBpm=7..12@1.0
1.3 | smooth, flowing, liquid, seamless, continuous, legato | stutterTimeFree@1.0 refreshTimeFree@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
1.4 | erratic, random, chaotic, irregular, unpredictable, wild | stutterTimeFree@1.0 refreshTimeFree@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
1.5 | pulsing, pumping, throbbing, beating, pulse | stutterSync=1@1.0 refreshSync=1@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
1.4 | machine, mechanical, robotic, precise, clockwork, automated | stutterSync=1@1.0 refreshSync=1@1.0 stutterTimeBpm=1@0.3 stutterTimeBpm=4@0.4 stutterTimeBpm=7@0.5 stutterTimeBpm=10@1.0 stutterTimeBpm=13@0.8
1.2 | human, organic, natural, breathe, alive, soulful | stutterTimeFree@1.0 refreshTimeFree@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
2.0 | micro, microscopic, atomic, nano, infinitesimal | stutterTimeFree=1..20@1.0 refreshTimeFree@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
1.0 | macro, massive, gigantic, enormous, colossal | stutterTimeFree@1.0 refreshTimeFree@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
1.8 | quantum, burst, flash, spark, flicker | stutterTimeFree@1.0 refreshTimeFree@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
1.3 | half time, half-time, slow motion, dragged, half speed | stutterSync=1@1.0 refreshSync=1@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
1.6 | double time, double-time, twice as fast, accelerated, double speed | stutterSync=1@1.0 refreshSync=1@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
1.4 | subdivision, subdivided, split, divided, fractioned | stutterSync=1@1.0 refreshSync=1@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
1.5 | polyrhythmic, complex, layered, multi-rhythmic, polyrhythm | stutterSync=1@1.0 refreshSync=1@1.0 stutterTimeBpm=0..2@0.3 stutterTimeBpm=9@0.5 stutterTimeBpm=12@0.5 stutterTimeBpm=15@0.4 refreshTimeBpm=6..18@1.0
1.4 | syncopated, off-beat, displaced, shifted, syncopation | stutterSync=1@1.0 refreshSync=1@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
1.2 | metric modulation, tempo change, speed change, modulation | stutterSync=1@1.0 refreshSync=1@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
1.3 | cross rhythm, cross-rhythm, conflicting, opposing | stutterSync=1@1.0 refreshSync=1@1.0 stutterTimeBpm=0@0.3 stutterTimeBpm=3@0.3 stutterTimeBpm=6@0.4 refreshTimeBpm=1@0.3 refreshTimeBpm=4@0.3 refreshTimeBpm=7@0.4
1.4 | accelerando, speeding up, accelerating, getting faster, rush | stutterTimeFree@1.0 refreshTimeFree@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
1.4 | ritardando, slowing down, decelerating, getting slower, drag | stutterTimeFree@1.0 refreshTimeFree@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
1.3 | rubato, flexible, expressive, free time, emotional | stutterTimeFree@1.0 refreshTimeFree@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
2.0 | stutter, stuttering, glitched, broken, fragmented | stutterTimeFree@1.0 refreshTimeFree@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
1.7 | repeat, repeating, loop, looped, cycling | stutterTimeFree@1.0 refreshTimeFree@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
1.6 | granular, grain, texture, particles, sand | stutterTimeFree@1.0 refreshTimeFree@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
1.4 | elastic, stretchy, flexible, rubber, bouncy | stutterTimeFree@1.0 refreshTimeFree@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
1.5 | crystalline, crystal, precise, sharp, clean, surgical | stutterSync=1@1.0 refreshSync=1@1.0 stutterTimeBpm=1@0.3 stutterTimeBpm=4@0.3 stutterTimeBpm=7@0.4 stutterTimeBpm=10@1.0 stutterTimeBpm=13@0.8 stutterTimeBpm=16@0.6
1.3 | liquid, water, flowing, fluid, stream, wave | stutterTimeFree@1.0 refreshTimeFree@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
1.4 | fractal, recursive, nested, mandelbrot, self-similar | stutterSync=1@1.0 refreshSync=1@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
1.5 | binary, digital, on off, zero one, bit, byte | stutterSync=1@1.0 refreshSync=1@1.0 stutterTimeBpm=1@0.5 stutterTimeBpm=4@0.5 stutterTimeBpm=7@0.5 stutterTimeBpm=10@1.0 stutterTimeBpm=13@0.5
1.2 | fibonacci, golden ratio, mathematical, sequence, spiral | stutterSync=1@1.0 refreshSync=1@1.0 stutterTimeBpm=1@0.1 stutterTimeBpm=4@0.1 stutterTimeBpm=7@0.2 stutterTimeBpm=10@0.3 stutterTimeBpm=13@0.5 stutterTimeBpm=16@0.8
1.1 | prime, prime number, indivisible, mathematical prime | stutterSync=1@1.0 refreshSync=1@1.0 stutterTimeBpm=4@0.2 stutterTimeBpm=7@0.3 stutterTimeBpm=13@0.5 stutterTimeBpm=16@0.7
1.4 | pendulum, swinging, oscillating, back and forth, metronome | stutterSync=1@1.0 refreshSync=1@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
1.3 | spiral, spiraling, helix, twisting, coiling | stutterTimeFree@1.0 refreshTimeFree@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
2.1 | atomic, molecular, subatomic, particle, electron | stutterTimeFree=1..15@1.0 refreshTimeFree=3..30@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
0.9 | cosmic, universe, galactic, stellar, astronomical | stutterTimeFree@1.0 refreshTimeFree@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
1.2 | breathing, breath, inhale, exhale, respiratory | stutterTimeFree@1.0 refreshTimeFree@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
1.5 | heartbeat, heart, cardiac, pulse, lub dub | stutterSync=1@1.0 refreshSync=1@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
1.6 | clockwork, clock, tick tock, mechanical, gears | stutterSync=1@1.0 refreshSync=1@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
1.9 | lightning, thunder, storm, electric, bolt | stutterTimeFree=3..30@1.0 refreshTimeFree@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
0.7 | geological, tectonic, mountain, erosion, continental | stutterTimeFree=8000..10000@1.0 refreshTimeFree=9000..10000@1.0 stutterTimeBpm=22@1.0 refreshTimeBpm=22@1.0
1.7 | viral, spreading, multiplying, exponential, contagious | stutterTimeFree@1.0 refreshTimeFree@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0
2.0 | filter, filtered, muffled, dampened, rolled off | lopassFreq=1000..8000@1.0 lopassMix=30..80@1.0
1.8 | dark, warm, dull, muddy, subdued | {lopassFreq lopassMix}@1.0
1.7 | bright, crisp, airy, sparkle, presence | {lopassFreq lopassMix}@1.0 {hipassFreq hipassMix}@0.6-0.8
1.6 | thin, hollow, tinny, high pass, hipass | {hipassFreq hipassMix}@1.0
2.2 | telephone, phone, radio, am radio, vintage phone, walkie talkie | {telephonePeak telephoneMix}@1.0 {lopassFreq lopassMix}@0.6-0.8
2.1 | distorted, distortion, overdrive, clipped, saturated | {distortionDrive distortionMix}@1.0
2.3 | heavy, brutal, crushing, aggressive, harsh, violent | {distortionDrive distortionMix}@1.0 {bitcrusherBit bitcrusherMix}@0.6-0.8
1.5 | subtle distortion, gentle overdrive, soft clipping, warm saturation | {distortionDrive distortionMix}@1.0 {saturationDrive saturationMix}@0.6-0.8
2.0 | fuzz, fuzzy, hairy, woolly, vintage fuzz | {distortionDrive distortionMix distortionTone}@1.0
2.0 | digital, bitcrushed, 8bit, lo-fi, pixelated, crushed | {bitcrusherBit bitcrusherMix}@1.0
2.2 | extreme bitcrush, 1bit, 2bit, heavily crushed, nintendo | {bitcrusherBit bitcrusherMix}@1.0
1.4 | subtle digital, light crush, cd quality, 12bit | {bitcrusherBit bitcrusherMix}@1.0
1.8 | vinyl, record, analog, turntable, needle, wax | {vinylAge vinylMix}@1.0
1.9 | old vinyl, worn record, scratched, dusty, aged | {vinylAge vinylMix}@1.0
1.7 | tape, cassette, reel to reel, magnetic, wow and flutter | {tapesimWow tapesimMix tapesimFlutter}@1.0
1.8 | delay, echo, repeat, slap, slapback | {delayTime delayMix delayFeedback}@1.0
1.6 | long delay, cathedral, canyon, mountain echo | {delayTime delayMix delayFeedback}@1.0
1.7 | short delay, slap delay, quick echo, tight repeat | {delayTime delayMix delayFeedback}@1.0
1.8 | ping pong, stereo delay, bouncing, left right | delayTime=150..400@1.0 delayMix=50..80@1.0 delayFeedback=0.3..0.7@1.0 delayPingPong=1@1.0
1.7 | reverb, hall, room, space, ambience | {reverbTail reverbMix reverbDiffuse}@1.0
1.9 | cathedral, church, massive hall, cavern, arena | {reverbTail reverbMix reverbDiffuse}@1.0
1.4 | intimate, close, small room, booth, closet | {reverbTail reverbMix reverbDiffuse}@1.0
1.6 | plate, plate reverb, metallic, vintage reverb | reverbTail=1.5..5@1.0 reverbMix=40..70@1.0 reverbDiffuse=50..80@1.0 reverbPreDelay=10..50@0.8
1.6 | chorus, doubling, ensemble, shimmer | {chorusDepth chorusMix chorusRate}@1.0
1.7 | deep chorus, wide chorus, lush, thick | {chorusDepth chorusMix chorusRate}@1.0
1.5 | fast chorus, vibrato, quick shimmer, trembling | {chorusDepth chorusMix chorusRate}@1.0
1.6 | flanger, flanging, jet, whoosh, sweeping | {flangerDepth flangerMix flangerRate flangerFeedback}@1.0
1.8 | extreme flanger, jet engine, through zero, barber pole | {flangerDepth flangerMix flangerRate flangerFeedback}@1.0
1.5 | phaser, phase, swoosh, swirling, rotating | {phaserDepth phaserMix phaserRate phaserOrder}@1.0
1.6 | deep phaser, stone phaser, vintage phase, thick phasing | phaserDepth=60..100@1.0 phaserMix=50..80@1.0 phaserRate=0.1..0.8@1.0 phaserOrder=4..5@1.0
1.7 | compressed, punchy, tight, controlled, squashed | compressorThreshold=-20..-5@1.0 compressorMix=60..90@1.0 compressorRatio=4..10@1.0 compressorAttack=1..10@1.0 compressorRelease=50..200@1.0
1.9 | heavily compressed, brick wall, smashed, limited | {compressorThreshold compressorMix compressorRatio compressorAttack compressorRelease}@1.0
1.8 | limited, loud, maxed, ceiling, brick wall limit | {limiterThreshold limiterMix limiterRelease}@1.0
1.7 | gated, chopped, stuttered gate, noise gate | {gateThreshold gateMix gateAttack gateRelease}@1.0
1.8 | pumping, ducking, sidechain, breathing, pump | sidechainVol=-15..-3@1.0 sidechainMix=50..90@1.0 sidechainShape=1..4@1.0
1.5 | wide, stereo, spacious, expanded, panoramic | {spreadWidth=120..200 spreadMix}@1.0
1.4 | mono, narrow, centered, focused, tight stereo | {spreadWidth spreadMix}@1.0
1.5 | tremolo, amplitude modulation, volume wobble, shaking | {tremoloSpeed tremoloMix tremoloDepth}@1.0
1.4 | vibrato, pitch wobble, warble, pitch bend | {vibratoRate vibratoMix vibratoDepth}@1.0
1.6 | excited, enhanced, presence, air, sparkle | {exciterFreq exciterMix exciterAmt}@1.0
1.3 | de-essed, smooth, controlled sibilance, less harsh | {deesserFreq deesserMix deesserThreshold}@1.0
1.6 | saturated, warm, tube, valve, harmonic | {saturationDrive saturationMix saturationWarmth}@1.0
1.7 | lo-fi, degraded, worn, damaged, deteriorated | {lofiDegrade lofiMix}@1.0 {vinylAge vinylMix}@0.6-0.8
1.8 | underwater, submerged, aquatic, oceanic, deep sea | {lopassFreq lopassMix}@1.0 {reverbTail reverbMix}@0.6-0.8 {chorusDepth chorusMix}@0.5-0.7
1.7 | crystalline, ice, frozen, glass, crystal, brittle | {exciterFreq exciterMix exciterAmt}@1.0 {reverbTail reverbMix}@0.6-0.8 {bitcrusherBit bitcrusherMix}@0.5-0.7
1.8 | metallic, metal, steel, iron, chrome, aluminum | {exciterFreq exciterMix exciterAmt}@1.0 {flangerDepth flangerMix}@0.6-0.8 {distortionDrive distortionMix}@0.5-0.7
1.5 | wooden, wood, organic, natural, earthy, timber | {saturationDrive saturationMix saturationWarmth}@1.0 {lopassFreq lopassMix}@0.6-0.8 {reverbTail reverbMix}@0.5-0.7
1.6 | plastic, synthetic, artificial, fake, processed | {bitcrusherBit bitcrusherMix}@1.0 {telephonePeak telephoneMix}@0.6-0.8 {flangerDepth flangerMix}@0.5-0.7
1.5 | rubber, elastic, bouncy, flexible, stretchy | {flangerDepth flangerMix flangerRate}@1.0 {compressorThreshold compressorMix}@0.6-0.8
1.6 | glass, fragile, delicate, transparent, shimmering | {exciterFreq exciterMix exciterAmt}@1.0 {chorusDepth chorusMix}@0.6-0.8 {reverbTail reverbMix}@0.5-0.7
1.4 | fabric, cloth, textile, soft, muffled, padded | {lopassFreq lopassMix}@1.0 {saturationDrive saturationMix}@0.6-0.8 {compressorThreshold compressorMix}@0.5-0.7
1.7 | stone, concrete, rock, granite, marble, solid | {reverbTail reverbMix reverbDiffuse}@1.0 {compressorThreshold compressorMix}@0.6-0.8 {exciterFreq exciterMix}@0.5-0.7
1.5 | paper, cardboard, thin, papery, rustling | {hipassFreq hipassMix}@1.0 {bitcrusherBit bitcrusherMix}@0.6-0.8 {exciterFreq exciterMix}@0.5-0.7
1.6 | liquid, flowing, water, stream, fluid, pouring | {chorusDepth chorusMix chorusRate}@1.0 {flangerDepth flangerMix}@0.6-0.8 {reverbTail reverbMix}@0.5-0.7
1.4 | gas, vapor, steam, smoke, mist, ethereal | {reverbTail reverbMix}@1.0 {chorusDepth chorusMix}@0.6-0.8 {lopassFreq lopassMix}@0.5-0.7
1.8 | fire, burning, flame, crackling, blazing, inferno | {distortionDrive distortionMix}@1.0 {exciterFreq exciterMix exciterAmt}@0.6-0.8 {flangerDepth flangerMix}@0.5-0.7
1.5 | wind, air, breeze, gust, atmospheric, airy | {flangerDepth flangerMix flangerRate}@1.0 {reverbTail reverbMix}@0.6-0.8 {hipassFreq hipassMix}@0.5-0.7
1.9 | electric, electrical, voltage, current, spark, zap | {distortionDrive distortionMix}@1.0 {bitcrusherBit bitcrusherMix}@0.6-0.8 {flangerDepth flangerMix flangerFeedback}@0.5-0.7
1.6 | magnetic, magnetism, attraction, field, flux | {flangerDepth flangerMix flangerRate flangerFeedback}@1.0 {phaserDepth phaserMix}@0.6-0.8
1.7 | gravity, heavy, weight, dense, massive, pull | {compressorThreshold compressorMix compressorRatio}@1.0 {lopassFreq lopassMix}@0.6-0.8 {saturationDrive saturationMix}@0.5-0.7
1.6 | light, optical, bright, illuminated, radiant, glowing | {exciterFreq exciterMix exciterAmt}@1.0 {chorusDepth chorusMix}@0.6-0.8 {reverbTail reverbMix}@0.5-0.7
1.5 | shadow, dark, darkness, obscured, hidden, veiled | {lopassFreq lopassMix}@1.0 {reverbTail reverbMix}@0.6-0.8 {saturationDrive saturationMix saturationWarmth}@0.5-0.7
1.7 | prismatic, spectrum, rainbow, refracted, dispersed | {flangerDepth flangerMix flangerRate}@1.0 {phaserDepth phaserMix phaserRate}@0.6-0.8 {chorusDepth chorusMix}@0.5-0.7
1.2 | subtle, gentle, soft, light, delicate | stutterTimeFree=300..800@0.8 mix=15..40@1.0 lopassFreq=6000..15000@0.6 lopassMix=10..30@0.7
1.5 | medium, moderate, balanced, normal, standard | stutterTimeFree@0.6-1.0 mix@1.0 {saturationDrive saturationMix}
2.0 | intense, heavy, strong, powerful, forceful | stutterTimeFree@0.6-1.0 mix@1.0 {distortionDrive distortionMix} {compressorThreshold compressorMix}
0.8 | minimal, sparse, quiet, whisper, barely | stutterTimeFree=500..2000@0.6 mix=5..25@1.0 gateThreshold=-50..-20@0.7 gateMix=20..50@0.7
1.8 | pumping, pounding, throbbing, pulsing, rhythmic | stutterTimeFree@0.6-1.0 {sidechainVol sidechainMix} {compressorThreshold compressorMix}
2.1 | chaotic, glitchy, random, erratic, unpredictable | stutterTimeFree@0.6-1.0 {bitcrusherBit bitcrusherMix} {lofiDegrade lofiMix} {flangerDepth flangerMix}
1.3 | smooth, flowing, fluid, silky, seamless | stutterTimeFree@0.6-1.0 {chorusDepth chorusMix} {reverbTail reverbMix} {lopassFreq lopassMix}
1.9 | sharp, cutting, piercing, biting, crisp | stutterTimeFree@0.6-1.0 {hipassFreq hipassMix} {exciterFreq exciterMix} {deesserFreq deesserMix}
1.4 | galactic, cosmic, stellar, nebular, interstellar | stutterTimeFree@0.6-1.0 {delayTime delayMix} {phaserDepth phaserMix} {reverbTail reverbMix}
2.6 | nuclear, atomic, radioactive, splitting, fission | stutterTimeFree=15..50@1.0 bitcrusherBit=1..4@1.0 bitcrusherMix=60..95@1.0 distortionDrive=90..100@1.0 distortionMix=75..100@1.0 limiterThreshold=-5..0@1.0 limiterMix=90..100@1.0
1.1 | silk, velvet, luxurious, plush, sumptuous | stutterTimeFree@0.6-1.0 {saturationDrive saturationMix} {chorusDepth chorusMix} {lopassFreq lopassMix}
2.1 | sandpaper, rough, coarse, abrasive, gritty | stutterTimeFree@0.6-1.0 {lofiDegrade lofiMix} {distortionDrive distortionMix} {bitcrusherBit bitcrusherMix}
1.5 | mirror, reflective, shimmering, gleaming, polished | stutterTimeFree@0.6-1.0 {flangerDepth flangerMix} {exciterFreq exciterMix} {spreadWidth spreadMix}
2.2 | lava, magma, molten, burning, scorching | stutterTimeFree@0.6-1.0 {saturationDrive saturationMix} {distortionDrive distortionMix} {exciterFreq exciterMix}
1.3 | arctic, frozen, blizzard, glacial, permafrost | stutterTimeFree@0.6-1.0 {hipassFreq hipassMix} {reverbTail reverbMix} {chorusDepth chorusMix}
2.3 | lightning, electric, shocking, crackling, sparking | stutterTimeFree@0.6-1.0 {exciterFreq exciterMix} {bitcrusherBit bitcrusherMix} {flangerDepth flangerMix}
1.7 | velcro, sticky, adhesive, clinging, grabbing | stutterTimeFree@0.6-1.0 {compressorThreshold compressorMix} {lofiDegrade lofiMix} {sidechainVol sidechainMix}
1.8 | holographic, dimensional, layered, multifaceted, prismatic | stutterTimeFree@0.6-1.0 {phaserDepth phaserMix} {chorusDepth chorusMix} {delayTime delayMix}
1.6 | magnetic, attractive, pulling, drawing, compelling | stutterTimeFree@0.6-1.0 {sidechainVol sidechainMix} {compressorThreshold compressorMix} {saturationDrive saturationMix}
1.4 | warm, cozy, comfortable, embracing, mellow | stutterTimeFree@0.6-1.0 {saturationDrive saturationMix} {lopassFreq lopassMix} {vinylAge vinylMix}
1.6 | cold, icy, frozen, crystalline, sterile | stutterTimeFree@0.6-1.0 {hipassFreq hipassMix} {reverbTail reverbMix} {spreadWidth spreadMix}
1.8 | dense, thick, heavy, compressed, saturated | stutterTimeFree@0.6-1.0 {compressorThreshold compressorMix} {saturationDrive saturationMix} {limiterThreshold limiterMix}
1.1 | airy, spacious, open, breathy, ethereal | stutterTimeFree@0.6-1.0 {reverbTail reverbMix} {spreadWidth spreadMix} {exciterFreq exciterMix}
1.5 | vintage, retro, old school, classic, nostalgic | stutterTimeFree@0.6-1.0 {tapesimWow tapesimMix} {lopassFreq lopassMix} {saturationDrive saturationMix}
1.7 | futuristic, modern, digital, synthetic, electronic | stutterTimeFree@0.6-1.0 {bitcrusherBit bitcrusherMix} {phaserDepth phaserMix} {flangerDepth flangerMix}
1.2 | organic, natural, acoustic, human, breathing | stutterTimeFree@0.6-1.0 {vibratoRate vibratoMix} {tremoloSpeed tremoloMix} {saturationDrive saturationMix}
1.6 | mysterious, dark, ominous, haunting, eerie | stutterTimeFree@0.6-1.0 {lopassFreq lopassMix} {reverbTail reverbMix} {flangerDepth flangerMix}
1.4 | bright, cheerful, happy, uplifting, sunny | stutterTimeFree@0.6-1.0 {exciterFreq exciterMix} {chorusDepth chorusMix} {reverbTail reverbMix}
1.3 | underwater, submerged, drowning, liquid, bubbling | stutterTimeFree@0.6-1.0 {lopassFreq lopassMix} {chorusDepth chorusMix} {reverbTail reverbMix}
2.0 | metallic, industrial, mechanical, robotic, grinding | stutterTimeFree@0.6-1.0 {distortionDrive distortionMix} {flangerDepth flangerMix} {hipassFreq hipassMix}
1.1 | dreamy, floating, weightless, drifting, hypnotic | stutterTimeFree@0.6-1.0 {vibratoRate vibratoMix} {reverbTail reverbMix} {chorusDepth chorusMix}
2.3 | explosive, impactful, massive, thunderous, earth shaking | stutterTimeFree@0.6-1.0 {compressorThreshold compressorMix} {limiterThreshold limiterMix} {distortionDrive distortionMix}
0.9 | whispered, intimate, close, personal, secret | stutterTimeFree@0.6-1.0 mix@1.0 {compressorThreshold compressorMix} {deesserFreq deesserMix}
1.8 | charismatic, confident, bold, commanding, authoritative | stutterTimeFree@0.6-1.0 {compressorThreshold compressorMix} {exciterFreq exciterMix} {saturationDrive saturationMix}
1.9 | psychedelic, trippy, swirling, kaleidoscopic, mind bending | stutterTimeFree@0.6-1.0 {phaserDepth phaserMix} {flangerDepth flangerMix} {delayTime delayMix}
1.3 | crystalline, glass, fragile, delicate, translucent | stutterTimeFree@0.6-1.0 {exciterFreq exciterMix} {reverbTail reverbMix} {hipassFreq hipassMix}
2.4 | volcanic, erupting, molten, blazing, incandescent | stutterTimeFree@0.6-1.0 {distortionDrive distortionMix} {saturationDrive saturationMix} {exciterFreq exciterMix}
1.2 | oceanic, vast, infinite, endless, horizon | stutterTimeFree@0.6-1.0 {reverbTail=12..25 reverbMix} {spreadWidth spreadMix} {chorusDepth chorusMix}
2.5 | glitch, breakbeat, idm, drill, jungle, dnb | stutterTimeFree=31.25..125@1.0 stutterTimeBpm=6..10@1.0 bitcrusherBit=4..8@1.0 bitcrusherMix=40..70@1.0 distortionDrive=30..60@0.8 distortionMix=35..55@0.8
2.0 | ambient, drone, pad, atmospheric, cinematic, soundscape | stutterTimeFree@1.0 {reverbTail reverbMix} {chorusDepth chorusMix} {lopassFreq lopassMix}
2.0 | trap, hip hop, rap, bounce, 808, trap beat | stutterSync=1@1.0 stutterTimeBpm=12..16@1.0 sidechainVol=-12..-6@1.0 sidechainMix=40..70@1.0 distortionDrive=20..40@0.7 distortionMix=30..50@0.7
2.2 | house, tech house, deep house, progressive house, house music | stutterSync=1@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0 {sidechainVol sidechainMix} {lopassFreq lopassMix}
2.1 | techno, hard techno, industrial techno, acid techno, minimal techno | stutterSync=1@1.0 stutterTimeBpm@1.0 {distortionDrive distortionMix} {compressorThreshold compressorMix} {bitcrusherBit bitcrusherMix}
2.3 | dubstep, riddim, brostep, melodic dubstep, tearout | stutterSync=1@1.0 stutterTimeBpm@1.0 {distortionDrive distortionMix} {lopassFreq lopassMix} {sidechainVol sidechainMix}
2.4 | drum and bass, liquid dnb, neurofunk, jump up, dnb | stutterSync=1@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0 {bitcrusherBit bitcrusherMix} {flangerDepth flangerMix}
2.0 | trance, progressive trance, uplifting trance, psytrance, goa trance | stutterSync=1@1.0 stutterTimeBpm@1.0 {phaserDepth phaserMix} {delayTime delayMix} {reverbTail reverbMix}
2.1 | future bass, melodic bass, future garage, wave, chillstep | stutterSync=1@1.0 stutterTimeBpm@1.0 {chorusDepth chorusMix} {reverbTail reverbMix} {saturationDrive saturationMix}
2.2 | industrial, ebm, dark electro, aggrotech, harsh | stutterTimeFree@1.0 {distortionDrive distortionMix} {bitcrusherBit bitcrusherMix} {flangerDepth flangerMix}
1.9 | synthwave, retrowave, vaporwave, outrun, darksynth, 80s synth | stutterTimeFree@1.0 {chorusDepth chorusMix} {tapesimWow tapesimMix} {saturationDrive saturationMix} {delayTime delayMix}
2.3 | hardstyle, hardcore, gabber, frenchcore, uptempo | stutterSync=1@1.0 stutterTimeBpm@1.0 {distortionDrive distortionMix} {compressorThreshold compressorMix} {limiterThreshold limiterMix}
2.5 | jungle, breakcore, amen break, ragga jungle, digital hardcore | stutterTimeFree@1.0 {bitcrusherBit bitcrusherMix} {lofiDegrade lofiMix} {flangerDepth flangerMix}
1.6 | downtempo, trip hop, chillhop, lounge, chill beats | stutterTimeFree@1.0 {vinylAge vinylMix} {lopassFreq lopassMix} {reverbTail reverbMix}
2.2 | psytrance, goa trance, psychedelic trance, forest psy, fullon | stutterSync=1@1.0 stutterTimeBpm@1.0 {phaserDepth phaserMix} {flangerDepth flangerMix} {delayTime delayMix}
2.4 | bass music, wobble, wub, bass drop, heavy bass | stutterTimeFree=62.5..187.5@1.0 {lopassFreq lopassMix} {distortionDrive distortionMix} {sidechainVol sidechainMix}
1.8 | minimal, microhouse, minimal house, minimal techno, micro | stutterSync=1@1.0 stutterTimeBpm@1.0 {gateThreshold gateMix} {hipassFreq hipassMix} {compressorThreshold compressorMix}
2.0 | garage, uk garage, 2-step, speed garage, grime | stutterSync=1@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0 {reverbTail reverbMix} {compressorThreshold compressorMix}
2.3 | footwork, juke, chicago footwork, ghetto house, 160 bpm | stutterSync=1@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0 {bitcrusherBit bitcrusherMix} {compressorThreshold compressorMix}
2.1 | electro, electro house, electroclash, fidget house, complextro | stutterSync=1@1.0 stutterTimeBpm@1.0 {bitcrusherBit bitcrusherMix} {distortionDrive distortionMix} {flangerDepth flangerMix}
2.2 | acid house, acid techno, acid, 303, squelchy | stutterSync=1@1.0 stutterTimeBpm@1.0 {lopassFreq lopassMix} {saturationDrive saturationMix} {distortionDrive distortionMix}
1.8 | deep house, soulful house, jazzy house, organic house | stutterSync=1@1.0 stutterTimeBpm@1.0 {chorusDepth chorusMix} {saturationDrive saturationMix} {reverbTail reverbMix}
2.4 | neurofunk, dark dnb, techy dnb, neuro, dark drum and bass | stutterTimeFree@1.0 {bitcrusherBit bitcrusherMix} {distortionDrive distortionMix} {flangerDepth flangerMix}
2.1 | future trap, hybrid trap, festival trap, melodic trap | stutterSync=1@1.0 stutterTimeBpm@1.0 {sidechainVol sidechainMix} {reverbTail reverbMix} {saturationDrive saturationMix}
2.0 | phonk, memphis phonk, drift phonk, cowbell phonk | stutterTimeFree=93.75..250@1.0 {lofiDegrade lofiMix} {tapesimWow tapesimMix} {distortionDrive distortionMix}
1.7 | dark ambient, horror, scary, ominous, creepy, haunting | stutterTimeFree@1.0 {reverbTail reverbMix} {lopassFreq lopassMix} {flangerDepth flangerMix}
2.5 | power noise, harsh noise, noise music, harsh electronics | stutterTimeFree@1.0 {bitcrusherBit bitcrusherMix} {distortionDrive distortionMix} {lofiDegrade lofiMix}
2.2 | breakbeat, big beat, nu skool breaks, broken beat | stutterSync=1@1.0 stutterTimeBpm@1.0 {compressorThreshold compressorMix} {distortionDrive distortionMix} {exciterFreq exciterMix}
1.4 | jazz fusion, smooth jazz, contemporary jazz, jazz funk | stutterTimeFree@0.8 {chorusDepth chorusMix} {saturationDrive saturationMix} {reverbTail reverbMix}
1.9 | reggaeton, dembow, perreo, latin trap | stutterSync=1@1.0 stutterTimeBpm@1.0 {sidechainVol sidechainMix} {saturationDrive saturationMix} {exciterFreq exciterMix}
1.8 | afrobeat, afrohouse, afrotech, tribal house | stutterSync=1@1.0 stutterTimeBpm@1.0 {tremoloSpeed tremoloMix} {reverbTail reverbMix} {saturationDrive saturationMix}
2.0 | moombahton, moombahcore, dutch moombah, tribal moombah | stutterSync=1@1.0 stutterTimeBpm@1.0 {sidechainVol sidechainMix} {distortionDrive distortionMix} {lopassFreq lopassMix}
1.9 | vogue, ballroom, ballroom house, voguing | stutterSync=1@1.0 stutterTimeBpm@1.0 {sidechainVol sidechainMix} {exciterFreq exciterMix} {compressorThreshold compressorMix}
2.1 | uk drill, drill rap, drill beat, uk drill beat | stutterSync=1@1.0 stutterTimeBpm@1.0 {hipassFreq hipassMix} {distortionDrive distortionMix} {compressorThreshold compressorMix}
2.2 | jersey club, club music, jersey, bed squeak | stutterSync=1@1.0 stutterTimeBpm@1.0 refreshTimeBpm@1.0 {compressorThreshold compressorMix} {exciterFreq exciterMix}
2.3 | riddim, dubstep riddim, minimal dubstep, heavy riddim | stutterSync=1@1.0 stutterTimeBpm@1.0 {lopassFreq lopassMix} {distortionDrive distortionMix} {sidechainVol sidechainMix}
1.6 | wave, witch house, dark wave, synthwave dark | stutterTimeFree@1.0 {reverbTail reverbMix} {lopassFreq lopassMix} {saturationDrive saturationMix}
1.5 | seapunk, aquawave, vaporwave, cloudrap | stutterTimeFree@1.0 {chorusDepth chorusMix} {reverbTail reverbMix} {lopassFreq lopassMix}
2.0 | noise rock, shoegaze, dream pop, wall of sound | stutterTimeFree@1.0 {distortionDrive distortionMix} {reverbTail reverbMix} {flangerDepth flangerMix}
2.0 | leftfield bass, experimental bass, future garage, uk bass | stutterTimeFree@1.0 {flangerDepth flangerMix} {phaserDepth phaserMix} {bitcrusherBit bitcrusherMix}
2.4 | happy hardcore, uk hardcore, speedcore, gabber | stutterSync=1@1.0 stutterTimeBpm@1.0 {distortionDrive distortionMix} {compressorThreshold compressorMix} {exciterFreq exciterMix}
2.1 | bass house, g house, future house bass, dirty house | stutterSync=1@1.0 stutterTimeBpm@1.0 {sidechainVol sidechainMix} {distortionDrive distortionMix} {lopassFreq lopassMix}
1.8 | melodic techno, progressive techno, organic techno, emotional techno | stutterSync=1@1.0 stutterTimeBpm@1.0 {reverbTail reverbMix} {chorusDepth chorusMix} {saturationDrive saturationMix}
2.0 | hardwave, darksynth, horror synth, cyberpunk | stutterTimeFree@1.0 {distortionDrive distortionMix} {flangerDepth flangerMix} {lopassFreq lopassMix}
1.8 | vintage, retro, old, analog, warm, tape, vinyl, 80s | vinylAge=40..80@1.0 vinylMix=30..60@1.0 tapesimWow=30..60@0.8 tapesimMix=25..50@0.8 saturationDrive=25..50@0.7 saturationMix=35..55@0.7
2.0 | digital, cyber, robot, synthetic, electronic, artificial | {bitcrusherBit bitcrusherMix}@1.0 {distortionDrive distortionMix}@0.8-1.0 {telephonePeak telephoneMix}@0.6-1.0
1.7 | wool, woolly, fuzzy, hairy, shag, fleece | {lopassFreq lopassMix}@1.0 {saturationDrive saturationMix}@0.8-1.0 {chorusDepth chorusMix}@0.6-1.0
1.4 | cotton, soft, fluffy, pillow, cloud, gentle | {lopassFreq lopassMix}@1.0 {saturationDrive saturationMix}@0.8-1.0 {reverbTail reverbMix}@0.6-1.0
1.6 | velvet, luxurious, rich, opulent, plush, smooth | {saturationDrive saturationMix}@1.0 {chorusDepth chorusMix}@0.8-1.0 {reverbTail reverbMix}@0.6-1.0
1.5 | silk, silky, smooth, sleek, refined, elegant | {exciterFreq exciterMix}@1.0 {chorusDepth chorusMix}@0.8-1.0 {saturationDrive saturationMix}@0.6-1.0
1.9 | leather, worn, aged, patina, weathered, rustic | {vinylAge vinylMix}@1.0 {lofiDegrade lofiMix}@0.8-1.0 {lopassFreq lopassMix}@0.6-1.0
1.8 | denim, jeans, rough, coarse, textured, rugged | {lofiDegrade lofiMix}@1.0 {distortionDrive distortionMix}@0.8-1.0 {bitcrusherBit bitcrusherMix}@0.6-1.0
1.6 | canvas, artistic, painted, brushed, texture, creative | {flangerDepth flangerMix}@1.0 {saturationDrive saturationMix}@0.8-1.0 {exciterFreq exciterMix}@0.6-1.0
1.9 | sandstone, granular, sandy, gritty, grain, desert | {bitcrusherBit bitcrusherMix}@1.0 {lofiDegrade lofiMix}@0.8-1.0 {exciterFreq exciterMix}@0.6-1.0
1.5 | marble, polished, smooth, refined, luxurious, gleaming | {exciterFreq exciterMix}@1.0 {reverbTail reverbMix}@0.8-1.0 {flangerDepth flangerMix}@0.6-1.0
2.1 | concrete, cement, brutal, industrial, raw, urban | {reverbTail reverbMix}@1.0 {distortionDrive distortionMix}@0.8-1.0 {compressorThreshold compressorMix}@0.6-1.0
1.4 | bamboo, wood grain, organic, natural, fibrous, reed | {vibratoRate vibratoMix}@1.0 {saturationDrive saturationMix}@0.8-1.0 {lopassFreq lopassMix}@0.6-1.0
1.6 | ceramic, porcelain, china, pottery, glazed, fired | {exciterFreq exciterMix}@1.0 {reverbTail reverbMix}@0.8-1.0 {hipassFreq hipassMix}@0.6-1.0
1.3 | cork, spongy, porous, absorbent, muffled, dampened | {lopassFreq lopassMix}@1.0 {compressorThreshold compressorMix}@0.8-1.0 {saturationDrive saturationMix}@0.6-1.0
1.4 | linen, burlap, hemp, natural fiber, woven, breathable | {lofiDegrade lofiMix}@1.0 {vibratoRate vibratoMix}@0.8-1.0 {exciterFreq exciterMix}@0.6-1.0
2.2 | sandpaper, abrasive, rough, scratchy, grinding, harsh | {lofiDegrade lofiMix}@1.0 {distortionDrive distortionMix}@0.8-1.0 {bitcrusherBit bitcrusherMix}@0.6-1.0
1.6 | satin, lustrous, sheen, glossy, shimmering, iridescent | {flangerDepth flangerMix}@1.0 {exciterFreq exciterMix}@0.8-1.0 {chorusDepth chorusMix}@0.6-1.0
1.5 | suede, napped, brushed, soft leather, velvety, nap | {lopassFreq lopassMix}@1.0 {saturationDrive saturationMix}@0.8-1.0 {lofiDegrade lofiMix}@0.6-1.0
1.7 | mesh, perforated, holes, screen, net, grid | {gateThreshold gateMix}@1.0 {hipassFreq hipassMix}@0.8-1.0 {flangerDepth flangerMix}@0.6-1.0
1.5 | tweed, woven, herringbone, pattern, interlaced, textile | {phaserDepth phaserMix}@1.0 {saturationDrive saturationMix}@0.8-1.0 {lopassFreq lopassMix}@0.6-1.0
1.7 | corduroy, ridged, ribbed, grooved, lined, channeled | {tremoloSpeed tremoloMix}@1.0 {flangerDepth flangerMix}@0.8-1.0 {saturationDrive saturationMix}@0.6-1.0
2.0 | chainmail, chain, linked, metal mesh, armor, interwoven | {flangerDepth flangerMix}@1.0 {exciterFreq exciterMix}@0.8-1.0 {distortionDrive distortionMix}@0.6-1.0
1.2 | chiffon, sheer, transparent, delicate, gossamer, ethereal | {exciterFreq exciterMix}@1.0 {reverbTail reverbMix}@0.8-1.0 {chorusDepth chorusMix}@0.6-1.0
1.8 | burlap, sackcloth, coarse, rough weave, jute, hessian | {lofiDegrade lofiMix}@1.0 {saturationDrive saturationMix}@0.8-1.0 {bitcrusherBit bitcrusherMix}@0.6-1.0
1.4 | foam, cellular, bubbles, sponge, aerated, porous | {lopassFreq lopassMix}@1.0 {chorusDepth chorusMix}@0.8-1.0 {reverbTail reverbMix}@0.6-1.0
1.5 | felt, compressed, dense, matted, pressed, compact | {compressorThreshold compressorMix}@1.0 {lopassFreq lopassMix}@0.8-1.0 {saturationDrive saturationMix}@0.6-1.0
1.6 | taffeta, crisp, rustling, starched, stiff, formal | {exciterFreq exciterMix}@1.0 {bitcrusherBit bitcrusherMix}@0.8-1.0 {hipassFreq hipassMix}@0.6-1.0
1.9 | sequins, sparkly, glitter, shiny, reflective, disco | {exciterFreq exciterMix}@1.0 {flangerDepth flangerMix}@0.8-1.0 {chorusDepth chorusMix}@0.6-1.0
1.8 | patent leather, shiny, glossy, lacquered, polished, reflective | {exciterFreq exciterMix}@1.0 {flangerDepth flangerMix}@0.8-1.0 {compressorThreshold compressorMix}@0.6-1.0
1.6 | rubber, elastic, bouncy, latex, flexible, stretchy | flangerDepth=60..100@1.0 flangerRate=0.2..1@1.0 flangerMix=40..70@1.0 compressorThreshold=-20..-8@0.8 compressorMix=35..65@0.8 lopassFreq=3000..8000@0.6 lopassMix=25..50@0.6
1.7 | neoprene, wetsuit, synthetic, rubbery, flexible, waterproof | {lopassFreq lopassMix}@1.0 {chorusDepth chorusMix}@0.8-1.0 {compressorThreshold compressorMix}@0.6-1.0
1.3 | lace, delicate, intricate, filigree, ornate, detailed | {exciterFreq exciterMix}@1.0 {chorusDepth chorusMix}@0.8-1.0 {reverbTail reverbMix}@0.6-1.0
1.4 | terrycloth, terry, absorbent, looped, towel, soft loops | {lopassFreq lopassMix}@1.0 {saturationDrive saturationMix}@0.8-1.0 {reverbTail reverbMix}@0.6-1.0
1.8 | dreadlocks, matted, tangled, knotted, twisted, locked | {flangerDepth flangerMix}@1.0 {phaserDepth phaserMix}@0.8-1.0 {lofiDegrade lofiMix}@0.6-1.0
1.5 | fishnet, open weave, net, holes, sparse, airy | {gateThreshold gateMix}@1.0 {hipassFreq hipassMix}@0.8-1.0 {spreadWidth spreadMix}@0.6-1.0
1.3 | mohair, fluffy, angora, soft, downy, feathery | {chorusDepth chorusMix}@1.0 {saturationDrive saturationMix}@0.8-1.0 {reverbTail reverbMix}@0.6-1.0
2.4 | chainsaw, serrated, jagged, teeth, cutting, aggressive | {distortionDrive distortionMix}@1.0 {bitcrusherBit bitcrusherMix}@0.8-1.0 {exciterFreq exciterMix}@0.6-1.0
2.0 | velcro, hook and loop, scratchy, ripping, tearing, adhesive | {lofiDegrade lofiMix}@1.0 {gateThreshold gateMix}@0.8-1.0 {exciterFreq exciterMix}@0.6-1.0
1.8 | fiberglass, composite, synthetic, reinforced, layered, manufactured | {bitcrusherBit bitcrusherMix}@1.0 {phaserDepth phaserMix}@0.8-1.0 {exciterFreq exciterMix}@0.6-1.0
2.0 | carbon fiber, carbon, high-tech, aerospace, racing, advanced | {bitcrusherBit bitcrusherMix}@1.0 {flangerDepth flangerMix}@0.8-1.0 {exciterFreq exciterMix}@0.6-1.0
1.5 | velour, crushed velvet, napped, pile, dense, luxe | {saturationDrive saturationMix}@1.0 {compressorThreshold compressorMix}@0.8-1.0 {lopassFreq lopassMix}@0.6-1.0
2.1 | tinfoil, foil, crinkly, metallic, crinkling, wrinkled | {exciterFreq exciterMix}@1.0 {bitcrusherBit bitcrusherMix}@0.8-1.0 {flangerDepth flangerMix}@0.6-1.0
1.8 | bubble wrap, bubbles, popping, plastic, textured, dimpled | {gateThreshold gateMix}@1.0 {exciterFreq exciterMix}@0.8-1.0 {compressorThreshold compressorMix}@0.6-1.0
1.6 | honeycomb, hexagonal, geometric, cellular, structured, pattern | {phaserDepth phaserMix}@1.0 {exciterFreq exciterMix}@0.8-1.0 {reverbTail reverbMix}@0.6-1.0
1.9 | snakeskin, scales, reptilian, pattern, textured, exotic | {flangerDepth flangerMix}@1.0 {exciterFreq exciterMix}@0.8-1.0 {lofiDegrade lofiMix}@0.6-1.0
2.0 | crocodile, embossed, raised, textured leather, bumpy, relief | {compressorThreshold compressorMix}@1.0 {exciterFreq exciterMix}@0.8-1.0 {saturationDrive saturationMix}@0.6-1.0
1.4 | brushed suede, brushed, nap, soft texture, matte, non-reflective | {lopassFreq lopassMix}@1.0 {saturationDrive saturationMix}@0.8-1.0 {vibratoRate vibratoMix}@0.6-1.0
1.9 | aluminum, metallic, brushed metal, anodized, machined, aerospace | {exciterFreq exciterMix}@1.0 {flangerDepth flangerMix}@0.8-1.0 {hipassFreq hipassMix}@0.6-1.0
1.8 | copper, patina, oxidized, verdigris, aged metal, tarnished | {saturationDrive saturationMix}@1.0 {vinylAge vinylMix}@0.8-1.0 {exciterFreq exciterMix}@0.6-1.0
1.6 | pewter, dull metal, matte metal, tarnished, oxidized, ancient | {lopassFreq lopassMix}@1.0 {saturationDrive saturationMix}@0.8-1.0 {vinylAge vinylMix}@0.6-1.0
2.1 | titanium, aerospace, space grade, high tech, precision, engineered | {exciterFreq exciterMix}@1.0 {bitcrusherBit bitcrusherMix}@0.8-1.0 {compressorThreshold compressorMix}@0.6-1.0
1.7 | bronze, ancient, archaeological, relic, antiquated, historical | {vinylAge vinylMix}@1.0 {saturationDrive saturationMix}@0.8-1.0 {lopassFreq lopassMix}@0.6-1.0
1.6 | platinum, precious, noble, refined, pure, expensive | {exciterFreq exciterMix}@1.0 {reverbTail reverbMix}@0.8-1.0 {chorusDepth chorusMix}@0.6-1.0
2.0 | granite, stone, rock, mineral, geological, massive | {reverbTail reverbMix}@1.0 {compressorThreshold compressorMix}@0.8-1.0 {exciterFreq exciterMix}@0.6-1.0
2.2 | obsidian, volcanic glass, sharp, black, reflective, cutting | {exciterFreq exciterMix}@1.0 {hipassFreq hipassMix}@0.8-1.0 {distortionDrive distortionMix}@0.6-1.0
1.8 | quartz, crystal, mineral, faceted, geometric, clear | {exciterFreq exciterMix}@1.0 {reverbTail reverbMix}@0.8-1.0 {flangerDepth flangerMix}@0.6-1.0
1.7 | jade, precious stone, emerald, gem, polished stone, mineral | {exciterFreq exciterMix}@1.0 {saturationDrive saturationMix}@0.8-1.0 {reverbTail reverbMix}@0.6-1.0
1.9 | pumice, volcanic, porous, rough stone, abrasive, textured | {lofiDegrade lofiMix}@1.0 {bitcrusherBit bitcrusherMix}@0.8-1.0 {exciterFreq exciterMix}@0.6-1.0
1.7 | slate, layered, sedimentary, stacked, stratified, geological | {phaserDepth phaserMix}@1.0 {compressorThreshold compressorMix}@0.8-1.0 {reverbTail reverbMix}@0.6-1.0
1.8 | shale, sedimentary, compressed, layered rock, laminated, stratified | {compressorThreshold compressorMix}@1.0 {lopassFreq lopassMix}@0.8-1.0 {saturationDrive saturationMix}@0.6-1.0
2.3 | lava rock, molten, basalt, igneous, fire, volcanic | {distortionDrive distortionMix}@1.0 {saturationDrive saturationMix}@0.8-1.0 {exciterFreq exciterMix}@0.6-1.0
1.5 | coral, reef, marine, organic structure, calcium, underwater | {chorusDepth chorusMix}@1.0 {reverbTail reverbMix}@0.8-1.0 {lopassFreq lopassMix}@0.6-1.0
1.6 | pearl, nacre, lustrous, opalescent, mother of pearl, iridescent | {flangerDepth flangerMix}@1.0 {exciterFreq exciterMix}@0.8-1.0 {chorusDepth chorusMix}@0.6-1.0
1.7 | bone, calcium, skeletal, ossified, calcified, organic mineral | {hipassFreq hipassMix}@1.0 {reverbTail reverbMix}@0.8-1.0 {exciterFreq exciterMix}@0.6-1.0
1.5 | amber, fossilized, resin, prehistoric, trapped, ancient | {saturationDrive saturationMix}@1.0 {vinylAge vinylMix}@0.8-1.0 {reverbTail reverbMix}@0.6-1.0
1.3 | soap, slippery, smooth, sudsy, lubricated, slick | {chorusDepth chorusMix}@1.0 {lopassFreq lopassMix}@0.8-1.0 {saturationDrive saturationMix}@0.6-1.0
1.4 | wax, malleable, pliable, soft, moldable, candle | {saturationDrive saturationMix}@1.0 {lopassFreq lopassMix}@0.8-1.0 {flangerDepth flangerMix}@0.6-1.0
1.6 | clay, pottery, earthy, ceramic, mud, terra cotta | {saturationDrive saturationMix}@1.0 {lopassFreq lopassMix}@0.8-1.0 {compressorThreshold compressorMix}@0.6-1.0
1.7 | silicon, synthetic, medical grade, flexible, inert, engineered | {bitcrusherBit bitcrusherMix}@1.0 {flangerDepth flangerMix}@0.8-1.0 {exciterFreq exciterMix}@0.6-1.0
1.8 | carbon, charcoal, black, graphite, soot, ash | {lopassFreq lopassMix}@1.0 {saturationDrive saturationMix}@0.8-1.0 {distortionDrive distortionMix}@0.6-1.0
2.2 | diamond, brilliant, faceted, sparkling, hardest, refractive | {exciterFreq exciterMix}@1.0 {flangerDepth flangerMix}@0.8-1.0 {reverbTail reverbMix}@0.6-1.0
2.0 | rust, corroded, oxidized, weathered, deteriorated, aged metal | {lofiDegrade lofiMix}@1.0 {vinylAge vinylMix}@0.8-1.0 {saturationDrive saturationMix}@0.6-1.0
1.9 | chrome, polished, mirror, reflective, bright metal, shiny | {exciterFreq exciterMix}@1.0 {flangerDepth flangerMix}@0.8-1.0 {hipassFreq hipassMix}@0.6-1.0
1.4 | teflon, non-stick, slippery, chemical resistant, smooth, coated | {chorusDepth chorusMix}@1.0 {lopassFreq lopassMix}@0.8-1.0 {bitcrusherBit bitcrusherMix}@0.6-1.0
2.0 | kevlar, protective, bulletproof, aramid, fiber, defensive | {compressorThreshold compressorMix}@1.0 {limiterThreshold limiterMix}@0.8-1.0 {exciterFreq exciterMix}@0.6-1.0
1.2 | feathers, down, plumage, soft, light, airy | {exciterFreq exciterMix}@1.0 {reverbTail reverbMix}@0.8-1.0 {chorusDepth chorusMix}@0.6-1.0
1.6 | fur, animal, pelt, hide, coat, mane | {saturationDrive saturationMix}@1.0 {lopassFreq lopassMix}@0.8-1.0 {vibratoRate vibratoMix}@0.6-1.0
1.7 | fish scales, scales, aquatic, overlapping, iridescent, marine | {flangerDepth flangerMix}@1.0 {chorusDepth chorusMix}@0.8-1.0 {exciterFreq exciterMix}@0.6-1.0
1.7 | bark, tree bark, rough, natural, woody, grooved | {lofiDegrade lofiMix}@1.0 {saturationDrive saturationMix}@0.8-1.0 {exciterFreq exciterMix}@0.6-1.0
1.3 | moss, lichen, organic growth, fuzzy, green, damp | {lopassFreq lopassMix}@1.0 {chorusDepth chorusMix}@0.8-1.0 {saturationDrive saturationMix}@0.6-1.0
1.9 | asphalt, pavement, road, tar, bitumen, street | {lopassFreq lopassMix}@1.0 {distortionDrive distortionMix}@0.8-1.0 {compressorThreshold compressorMix}@0.6-1.0
1.5 | velours, plush, dense pile, luxury, deep, rich | {saturationDrive saturationMix}@1.0 {compressorThreshold compressorMix}@0.8-1.0 {lopassFreq lopassMix}@0.6-1.0
1.4 | jersey, knit, stretchy, cotton, comfortable, flexible | {flangerDepth flangerMix}@1.0 {saturationDrive saturationMix}@0.8-1.0 {lopassFreq lopassMix}@0.6-1.0
1.6 | lycra, spandex, elastic, stretchy, synthetic, athletic | {flangerDepth flangerMix flangerRate}@1.0 {bitcrusherBit bitcrusherMix}@0.8-1.0 {exciterFreq exciterMix}@0.6-1.0
1.3 | flannel, brushed cotton, soft, cozy, warm, comfort | {saturationDrive saturationMix}@1.0 {lopassFreq lopassMix}@0.8-1.0 {chorusDepth chorusMix}@0.6-1.0
1.6 | denim, jeans, blue, casual, sturdy, cotton | {lofiDegrade lofiMix}@1.0 {saturationDrive saturationMix}@0.8-1.0 {compressorThreshold compressorMix}@0.6-1.0
1.7 | khaki, military, canvas, utility, field, tactical | {lofiDegrade lofiMix}@1.0 {compressorThreshold compressorMix}@0.8-1.0 {saturationDrive saturationMix}@0.6-1.0
)";
} // namespace tamborel::test
