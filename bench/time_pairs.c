/* Times two programs against each other: N alternated pairs of runs, each
 * from spawn to exit, in a given folder with standard output to /dev/null.
 * Prints the median time of each and the median of the per-pair ratios with
 * their quartiles, the spread of the ratio, and the mean number of page faults
 * a run of each takes (minor ones: the executable is in the page cache). */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

/* A command is a program and its arguments, separated by single blanks. */
static double runOnce(const char* command, long* faults) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  char words[4096];
  snprintf(words, sizeof words, "%s", command);
  char* argv[64];
  int count = 0;
  for (char* word = strtok(words, " "); word != NULL && count < 63; word = strtok(NULL, " ")) argv[count++] = word;
  argv[count] = NULL;
  const char* program = argv[0];
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid;
  if (posix_spawn(&pid, program, &actions, NULL, argv, environ) != 0) {
    perror(program);
    exit(1);
  }
  int status;
  struct rusage usage;
  wait4(pid, &status, 0, &usage);
  *faults += usage.ru_minflt;
  clock_gettime(CLOCK_MONOTONIC, &end);
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "%s failed\n", program);
    exit(1);
  }
  return (double)(end.tv_sec - start.tv_sec) * 1e6 + (double)(end.tv_nsec - start.tv_nsec) / 1e3;
}

static int compare(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

/* The value at fraction q (0 to 1) of the sorted values. */
static double quantile(double* values, int n, double q) {
  qsort(values, (size_t)n, sizeof *values, compare);
  const double at = q * (n - 1);
  const int below = (int)at;
  const double above = below + 1 < n ? values[below + 1] : values[below];
  return values[below] + (at - below) * (above - values[below]);
}

static double median(double* values, int n) { return quantile(values, n, 0.5); }

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: time_pairs PAIRS FOLDER PROGRAM BASELINE\n");
    return 2;
  }
  const int pairs = atoi(argv[1]);
  if (chdir(argv[2]) != 0) {
    perror(argv[2]);
    return 1;
  }
  double* a = calloc((size_t)pairs, sizeof *a);
  double* b = calloc((size_t)pairs, sizeof *b);
  double* ratio = calloc((size_t)pairs, sizeof *ratio);
  long faultsA = 0, faultsB = 0;
  for (int i = 0; i < 20; ++i) { /* warm the caches and the page cache */
    runOnce(argv[3], &faultsA);
    runOnce(argv[4], &faultsB);
  }
  faultsA = faultsB = 0;
  for (int i = 0; i < pairs; ++i) {
    if (i % 2 == 0) {
      a[i] = runOnce(argv[3], &faultsA);
      b[i] = runOnce(argv[4], &faultsB);
    } else {
      b[i] = runOnce(argv[4], &faultsB);
      a[i] = runOnce(argv[3], &faultsA);
    }
    ratio[i] = a[i] / b[i];
  }
  printf(
      "pairs %d  program %.1f us  baseline %.1f us  median ratio %.3f  (quartiles %.3f to %.3f)"
      "  page faults %.2f and %.2f\n",
      pairs, median(a, pairs), median(b, pairs), median(ratio, pairs), quantile(ratio, pairs, 0.25),
      quantile(ratio, pairs, 0.75), (double)faultsA / pairs, (double)faultsB / pairs);
  return 0;
}
