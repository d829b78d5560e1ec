// The menu's script: pointing at a movie or focusing it shows its cover and description, and a
// click plays it in the page when the browser can. Without it the page still works: each movie is
// a link to its file. Every catalogue text reaches the page as text only (textContent, never
// markup), and every address is one the page itself holds.
"use strict";

(function () {
  const menu = document.getElementById("menu");
  const cover = document.getElementById("cover");
  const description = document.getElementById("description");
  const status = document.getElementById("status");
  const note = document.getElementById("note");
  const player = document.getElementById("player");
  const playing = document.getElementById("playing");
  const video = document.getElementById("video");
  const back = document.getElementById("back");
  const movies = Array.prototype.slice.call(document.querySelectorAll("#movies .movie"));
  const probe = document.createElement("video");
  let shown = null;
  let playedFrom = null;

  const NeedsPlayer = "This video needs a player on this computer: a click opens its file.";

  function canPlay(movie) {
    const kind = movie.getAttribute("data-kind") || "";
    return kind !== "" && probe.canPlayType(kind) !== "";
  }

  function coverFailed() {
    if (!shown) {
      return;
    }
    cover.classList.add("failed");
    status.textContent = "Can't load file -> images\\" + (shown.getAttribute("data-picture") || "");
  }

  function show(movie) {
    if (movie === shown) {
      return;
    }
    shown = movie;
    description.textContent = movie.getAttribute("data-description") || "";
    status.textContent = "";
    cover.classList.remove("failed");
    const path = movie.getAttribute("data-cover");
    if (path) {
      if (cover.getAttribute("src") !== path) {
        cover.setAttribute("src", path);
      } else if (cover.complete && cover.naturalWidth === 0) {
        coverFailed();
      }
    } else {
      cover.removeAttribute("src");
      coverFailed();
    }
    if (!movie.hasAttribute("href")) {
      note.textContent = "";
    } else {
      note.textContent = canPlay(movie) ? "" : NeedsPlayer;
    }
  }

  function play(movie) {
    playedFrom = movie;
    playing.textContent = movie.textContent;
    video.setAttribute("src", movie.getAttribute("href"));
    menu.hidden = true;
    player.hidden = false;
    video.focus();
    const started = video.play();
    if (started && started.catch) {
      started.catch(function () {
        // Autoplay may be refused: the controls still start it.
      });
    }
  }

  function backToMenu() {
    video.pause();
    video.removeAttribute("src");
    video.load();
    player.hidden = true;
    menu.hidden = false;
    if (playedFrom) {
      playedFrom.focus();
    }
  }

  cover.addEventListener("error", coverFailed);
  cover.addEventListener("load", function () {
    cover.classList.remove("failed");
  });

  movies.forEach(function (movie) {
    movie.addEventListener("mouseenter", function () {
      show(movie);
      movie.focus();
    });
    movie.addEventListener("focus", function () {
      show(movie);
    });
    movie.addEventListener("click", function (event) {
      show(movie);
      if (!movie.hasAttribute("href")) {
        event.preventDefault();
        status.textContent = "No video specified";
        return;
      }
      if (canPlay(movie)) {
        event.preventDefault();
        play(movie);
      }
      // Otherwise the link hands the file to the computer.
    });
    movie.addEventListener("keydown", function (event) {
      // A button presses with Space too.
      if (event.key === " " && movie.hasAttribute("href")) {
        event.preventDefault();
        movie.click();
      } else if ((event.key === " " || event.key === "Enter") && !movie.hasAttribute("href")) {
        event.preventDefault();
        movie.click();
      }
    });
  });

  back.addEventListener("click", backToMenu);
  document.addEventListener("keydown", function (event) {
    if (event.key === "Escape" && !player.hidden) {
      backToMenu();
    }
  });
  video.addEventListener("error", function () {
    const movie = playedFrom;
    backToMenu();
    if (movie) {
      note.textContent = NeedsPlayer;
    }
  });

  if (movies.length > 0) {
    show(movies[0]);
    if (cover.complete && cover.hasAttribute("src") && cover.naturalWidth === 0) {
      coverFailed();
    }
  }
})();
