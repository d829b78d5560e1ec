# shellcheck shell=bash
# The disc the start-up benchmarks start on: ten movies, each with the demo disc's first cover and
# a two-line description, and two codec installers. Source it, then:
#
#     bench_ten_movie_disc FOLDER PLAYER INSTALLER-SUFFIX
#
# makes the disc in FOLDER (PLAYER plays the movies; the installers end in INSTALLER-SUFFIX) and
# exports what the plain window needs to show and draw the same (BENCH_FIRST_COVER, BENCH_MOVIES,
# BENCH_CODECS).
bench_ten_movie_disc() {
  local disc=$1 player=$2 suffix=$3 demo first_cover i
  demo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../examples/demo-disc" && pwd)
  mkdir -p "$disc/Images"
  cp "$demo"/Images/* "$disc/Images/"
  first_cover=$(ls "$disc/Images" | head -n 1)
  {
    printf '[Global]\r\nEntries=10\r\nCommand=%s\r\nParams=%%s\r\nCodecs=2\r\n' "$player"
    printf 'Codec0=DivX\r\nCodecExe0=divx%s\r\nCodec1=Xvid\r\nCodecExe1=xvid%s\r\n' "$suffix" "$suffix"
    for i in $(seq 1 10); do
      printf '[Section%d]\r\nTitle=Movie number %d\r\nJPG=%s\r\nVideo=film%d.avi\r\n' "$i" "$i" "$first_cover" "$i"
      printf 'Description=A description of movie %d\\nwith a second line\r\n' "$i"
    done
  } >"$disc/pelmo.ini"
  export BENCH_FIRST_COVER=Images/$first_cover BENCH_MOVIES=10 BENCH_CODECS=2
}
