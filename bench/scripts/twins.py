"""The script workloads in Python: `python3 twins.py NAME` prints what NAME.vqs prints."""
import math
import sys


def empty():
    return 0


def calls():
    def fib(n):
        return n if n < 2 else fib(n - 1) + fib(n - 2)
    return fib(35)


def floats(n=640):
    inside = 0
    for py in range(n):
        ci = 2.0 * py / n - 1.0
        for px in range(n):
            cr, zr, zi, k = 2.0 * px / n - 1.5, 0.0, 0.0, 0
            while k < 50 and zr * zr + zi * zi <= 4.0:
                t = zr * zr - zi * zi + cr
                zi = 2.0 * zr * zi + ci
                zr = t
                k += 1
            inside += k
    return inside


def grow(depth):
    if depth == 0:
        return {"left": 0, "right": 0}
    return {"left": grow(depth - 1), "right": grow(depth - 1)}


def count(tree):
    return 1 + count(tree["left"]) + count(tree["right"]) if tree["left"] else 1


def garbage(n=2000):
    kept, total = grow(14), 0
    for _ in range(n):
        total += count(grow(10))
    return total + count(kept)


seed = score = 0


def globals_(n=8000000):
    global seed, score
    seed, score = 1, 0
    for _ in range(n):
        seed = (seed * 75 + 74) % 65537
        score = score + (seed >> 4) if seed & 1 else score - 1
    return score


def lists(n=700):
    found = 0
    for _ in range(n):
        marks = {}
        for i in range(8192):
            marks[i] = 1
        for i in range(2, 8192):
            if marks[i]:
                found += 1
                for k in range(i + i, 8192, i):
                    marks[k] = 0
    return found


def step(ball):
    ball["x"] += ball["dx"]
    ball["y"] += ball["dy"]
    if ball["x"] < 0 or ball["x"] > 640:
        ball["dx"] = -ball["dx"]
    if ball["y"] < 0 or ball["y"] > 480:
        ball["dy"] = -ball["dy"]
    return math.sqrt(ball["x"] * ball["x"] + ball["y"] * ball["y"])


def records(n=12000):
    balls = {i: {"x": i * 3.0, "y": i * 2.0, "dx": 1.5 + i % 7, "dy": 0.5 + i % 5} for i in range(200)}
    total = 0.0
    for _ in range(n):
        for i in range(200):
            total += step(balls[i])
    return total


def strings(n=1200):
    total = 0
    for again in range(n):
        seen = {}
        for i in range(2000):
            key = f"server{i}:{again}"
            seen[key] = i
            total += len(key) + seen[key]
    return total


name = sys.argv[1]
print("%.14g" % (globals_ if name == "globals" else globals()[name])())
